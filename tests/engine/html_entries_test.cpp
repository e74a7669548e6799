// Entries whose texts are HTML: the RTF they are converted from, blank ones,
// and the notes of one verse merged from HTML and RTF without losing any.
#include <gtest/gtest.h>

#include "engine/conversion_phase.h"
#include "engine/entry_converter.h"
#include "engine/entry_rtf.h"
#include "support/conversion.h"
#include "support/recording_log.h"

namespace tovra {
namespace {

std::string Header() {
    std::string header;
    AppendHtmlRtfHeader({}, header);
    return header;
}

Entry Html(const std::string& text) {
    Entry entry{"Entry", {}, EntryForm::Html, {}};
    entry.TakeText(std::string(text));
    return entry;
}

TEntryText Note(const std::string& text, TTextKind kind) { return TEntryText{text, kind}; }

class HtmlEntriesTest : public ::testing::Test {
  protected:
    // The page of a commentary entry, without font tags.
    std::string Page(Entry entry) {
        EntryList entries;
        entries.Append("Entry") = std::move(entry);
        bool italics = false, footnotes = false;
        test_support::ConvertEntries(phase_, ModuleKind::Commentary, entries, true, italics,
                                     footnotes, log_);
        return entries.At(0).text;
    }
    static std::string PageOf(const std::string& body) {
        return "<HTML><HEAD><TITLE>Entry</TITLE>\r\n</HEAD>\r\n<BODY>\r\n\r\n" + body +
               "\r\n\r\n</BODY></HTML>\r\n";
    }

    TConversionPhase phase_{1};
    test_support::RecordingLog log_;
};

TEST_F(HtmlEntriesTest, TheFormOfTheTextDecidesTheRtf) {
    std::string rtf;
    EntryRtf("{\\rtf1 x}\r\n", EntryForm::Rtf, {}, rtf);
    EXPECT_EQ(rtf, "{\\rtf1 x}\r\n");
    EntryRtf("<b>x</b><blu>y</blu>\r\n", EntryForm::Html, {}, rtf);
    std::string header;
    HtmlToRtf("<blu>y</blu>", header);
    header.resize(header.find("}\\fs20 ") + 7);
    EXPECT_EQ(rtf, header + "{\\b x}{\\cf2 y}}\r\n");
    EntryRtf("{\\b x}\r\n", EntryForm::HtmlNotes, {0x030201}, rtf);
    EXPECT_EQ(rtf,
              Header().insert(Header().size() - 7, "\\red1\\green2\\blue3;") + "{\\b x}\r\n}\r\n");
    // The converter converts from that RTF.
    TEntryConverter converter;
    for (const auto& [text, form] : {std::pair<std::string, EntryForm>{"<b>x</b>", EntryForm::Html},
                                     {"{\\rtf1 y}", EntryForm::Rtf}}) {
        std::string translated = text;
        converter.Translate(translated, form, {});
        EntryRtf(text, form, {}, rtf);
        EXPECT_EQ(translated, rtf);
    }
}

TEST_F(HtmlEntriesTest, HtmlWithoutVisibleTextIsBlankAndLeftOut) {
    for (const char* html :
         {"<empty>", "<p> </p>\r\n<p>&#32;</p>", "<br>", "<!-- only a comment -->"}) {
        SCOPED_TRACE(html);
        EXPECT_TRUE(IsBlankEntry(Html(html)));
        // Converted, it holds nothing the output file would write; handed
        // on, it gives no page.
        for (const ModuleKind kind : {ModuleKind::Dictionary, ModuleKind::Bible}) {
            EntryList entries;
            entries.Append("Entry") = Html(html);
            bool italics = false, footnotes = false;
            test_support::ConvertEntries(phase_, kind, entries, true, italics, footnotes, log_);
            EXPECT_TRUE(IsBlankText(entries.At(0).text));
        }
        EntryList entries;
        entries.Append("Entry") = Html(html);
        bool handedOn = false;
        phase_.Begin(true, [&handedOn](const Entry&) { handedOn = true; });
        phase_.Finish(ModuleKind::Dictionary, entries, 0, log_);
        EXPECT_FALSE(handedOn);
    }
    EXPECT_FALSE(IsBlankEntry(Html("<p>&nbsp;</p>")));
    // RTF and plain texts are judged as before, on their text.
    EXPECT_FALSE(IsBlankEntry(Entry{"Entry", "<empty>\r\n", EntryForm::Rtf, {}}));
    EXPECT_TRUE(IsBlankEntry(Entry{"Entry", " \r\n", EntryForm::Rtf, {}}));
}

TEST_F(HtmlEntriesTest, HtmlNotesBecomeTheirRtfBodies) {
    Entry verse{"Entry", {}, EntryForm::Rtf, {}};
    MergeNote(verse, Note("<b>first</b>", TTextKind::Html), true);
    EXPECT_EQ(verse.text, "{\\b first}\r\n");
    EXPECT_EQ(verse.form, EntryForm::HtmlNotes);
    // A note blank once its tags are dropped adds nothing, not even "\par".
    MergeNote(verse, Note("<p> </p>", TTextKind::Html), true);
    EXPECT_EQ(verse.text, "{\\b first}\r\n");
    MergeNote(verse, Note("<font color=#010203>second</font>", TTextKind::Html), true);
    MergeNote(verse,
              Note("<font color=#040506>third</font><font color=#010203>!</font>", TTextKind::Html),
              false);
    EXPECT_EQ(verse.text,
              "{\\b first}\r\n\\par\r\n{\\cf17 second}\r\n{\\cf18 third}{\\cf17 !}\r\n");
    EXPECT_EQ(verse.colours, (THtmlColours{0x030201, 0x060504}));
    // RTF and plain notes are merged as they are; the text is taken up to
    // its first NUL, as every text is.
    MergeNote(verse, Note(std::string("plain\0hidden", 12), TTextKind::Plain), true);
    MergeNote(verse, Note(std::string("<i>more</i>\0<b>hidden</b>", 25), TTextKind::Html), true);
    EXPECT_EQ(verse.text.substr(verse.text.size() - 30),
              "\\par\r\nplain\r\n\\par\r\n{\\i more}\r\n");
    EXPECT_EQ(verse.form, EntryForm::HtmlNotes);
}

TEST_F(HtmlEntriesTest, NoNoteOfAVerseIsLost) {
    struct Case {
        const char* name;
        std::vector<TEntryText> notes;
        std::string body;
    };
    const std::vector<Case> cases = {
        {"HTML notes",
         {Note("<p>one</p>", TTextKind::Html), Note("<p>two</p>", TTextKind::Html)},
         "<p>one</p>\r\n<p>two</p>"},
        // Two whole RTF documents convert only the first, as before.
        {"RTF documents",
         {Note("{\\rtf1 one}", TTextKind::Rtf), Note("{\\rtf1 two}", TTextKind::Rtf)},
         "<p>one</p>"},
        // With an HTML note they are read inside the document of the HTML
        // header, one after the other.
        {"RTF documents and an HTML note",
         {Note("{\\rtf1 one}", TTextKind::Rtf), Note("{\\rtf1 two}", TTextKind::Rtf),
          Note("<i>three</i>", TTextKind::Html)},
         "<p>one</p>\r\n<p>two</p>\r\n<p><I>three</I></p>"},
        {"an HTML note and an RTF document",
         {Note("<b>one</b>", TTextKind::Html),
          Note("{\\rtf1{\\fonttbl{\\f0 Arial;}}two}", TTextKind::Rtf)},
         "<p><B>one</B></p>\r\n<p>two</p>"},
        {"plain, HTML and plain notes",
         {Note("one", TTextKind::Plain), Note("<p>two</p>", TTextKind::Html),
          Note("three", TTextKind::Plain)},
         "<p>one</p>\r\n<p>two</p>\r\n<p>three</p>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Entry verse{"Entry", {}, EntryForm::Rtf, {}};
        for (const TEntryText& note : c.notes) MergeNote(verse, note, true);
        EXPECT_EQ(Page(std::move(verse)), PageOf(c.body));
    }
}

}  // namespace
}  // namespace tovra
