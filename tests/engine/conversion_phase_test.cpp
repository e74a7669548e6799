/*
 * Checks that TConversionPhase turns each entry's RTF or plain text into an HTML page, or for
 * Bible modules into verse text. It also checks that the phase records whether any verse had
 * italic groups or footnote markers. The fixture converts single entries and compares their lines
 * with pages built by Page and PageWithoutFonts. The jobs tests convert generated files through
 * Begin, then Add for the entries read so far, then Finish or Abandon. Each resulting page must
 * match the same text converted alone by a fresh TEntryConverter, for one to four jobs and for any
 * entry order. After Finish or Abandon, Begin starts the next file, and these tests reuse one
 * phase across files to show that nothing carries over.
 */
#include "engine/conversion_phase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

#include "engine/entry_converter.h"
#include "support/conversion.h"
#include "support/entry_lines.h"
#include "support/recording_log.h"

namespace tovra {
namespace {

using test_support::JoinedText;
using test_support::LinesOf;
using test_support::SetLines;
using Lines = std::vector<std::string>;

class ConversionPhaseTest : public ::testing::Test {
  protected:
    // Converts one entry named name through the shared converter_ and returns its lines.
    // hasItalics_, hasFootnotes_ and log_ are passed by reference, so the test reads them
    // afterwards. converter_ is reused between calls within a test.
    Lines Convert(ModuleKind kind, const Lines& lines, bool removeFonts,
                  const std::string& name = "Entry") {
        EntryList entries;
        SetLines(entries.Append(name), lines);
        test_support::ConvertEntries(converter_, kind, entries, removeFonts, hasItalics_,
                                     hasFootnotes_, log_);
        return LinesOf(entries.At(0));
    }
    // The expected full page: three header lines carrying the title, the body lines, then the
    // closing line.
    static Lines Page(const std::string& title, const Lines& body) {
        Lines page = {"<HTML><HEAD><TITLE>" + title + "</TITLE>", "</HEAD>", "<BODY>"};
        page.insert(page.end(), body.begin(), body.end());
        page.push_back("</BODY></HTML>");
        return page;
    }

    // A page whose font tags were removed: their lines stay, empty.
    static Lines PageWithoutFonts(const std::string& title, Lines body) {
        // For example, PageWithoutFonts("Entry", {"<p>x</p>"}) is the three header lines, "",
        // "<p>x</p>", "" and the closing line.
        body.insert(body.begin(), "");
        body.push_back("");
        return Page(title, body);
    }

    // One job, the smallest of the counts the jobs tests go through.
    TConversionPhase converter_{1};
    test_support::RecordingLog log_;
    bool hasItalics_ = false, hasFootnotes_ = false;
};

TEST_F(ConversionPhaseTest, PlainTextIsWrappedAndWrittenAsACleanedPage) {
    EXPECT_EQ(Convert(ModuleKind::Dictionary, {"Hello"}, true, "Greeting"),
              PageWithoutFonts("Greeting", {"<p>Hello</p>"}));
    // The log line names the target: HTML for dictionaries and commentaries, text for Bibles, as
    // the Bible tests expect.
    EXPECT_EQ(log_.lines, Lines{"Converting RTF to HTML..."});
    EXPECT_FALSE(hasItalics_ || hasFootnotes_);
}

TEST_F(ConversionPhaseTest, FontTagsStayUnlessRemoved) {
    const Lines rtf = {
        "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}}\\f0 a {\\f1 b}\\par}"};
    // Kept fonts wrap the page in a fixed size=2 Arial FONT tag, the same one the plain entry in
    // the last test gets. Each run gets its own FONT tag: the run in the Arial default gets only a
    // size, and the run in \f1 also gets its face.
    EXPECT_EQ(Convert(ModuleKind::Dictionary, rtf, false),
              Page("Entry",
                   {"<FONT size=2 color=#000000 face=\"Arial\">",
                    "<p><FONT size=3>a </FONT><FONT size=3 face=\"Times New Roman\">b</FONT></p>",
                    "</FONT>"}));
    EXPECT_EQ(Convert(ModuleKind::Commentary, rtf, true),
              PageWithoutFonts("Entry", {"<p>a b</p>"}));
}

TEST_F(ConversionPhaseTest, OnlyTheFirstWholeDocumentOfMergedNotesIsRead) {
    // The lines are joined before conversion. Once the first line is a whole RTF document, what
    // follows its closing brace is not read.
    EXPECT_EQ(Convert(ModuleKind::Commentary, {"{\\rtf1 first}", "\\par", "second"}, true),
              PageWithoutFonts("Entry", {"<p>first</p>"}));
    // Notes without a header are wrapped as one document: \par separates them.
    EXPECT_EQ(Convert(ModuleKind::Commentary, {"first", "\\par", "second"}, true),
              PageWithoutFonts("Entry", {"<p>first</p>", "<p>second</p>"}));
}

TEST_F(ConversionPhaseTest, HeaderTestIsOnTheUnstrippedText) {
    // A blank first line hides the header, so the text is wrapped once more.
    EXPECT_EQ(Convert(ModuleKind::Dictionary, {"", "{\\rtf1 x}"}, true),
              PageWithoutFonts("Entry", {"<p>x</p>"}));
    // An upper-case \RTF1 header still yields just the text y.
    EXPECT_EQ(Convert(ModuleKind::Dictionary, {"{\\RTF1 y}"}, true),
              PageWithoutFonts("Entry", {"<p>y</p>"}));
}

TEST_F(ConversionPhaseTest, UnicodeEscapesBecomeCharacterReferences) {
    EXPECT_EQ(
        Convert(ModuleKind::Dictionary, {"{\\rtf1 a\\u8212?b \\u955? \\u-1238?c}"}, true),
        PageWithoutFonts(
            "Entry", {"<p>a&#8212;b &#955; &#64298;c</p>"}));  // a negative \u counts from 65536
}

TEST_F(ConversionPhaseTest, BlankEntriesAreLeftExactlyAsTheyAre) {
    // Entries of spaces and tabs alone come back line for line, with no page wrapper and no
    // trimming, for dictionaries and Bibles alike.
    EXPECT_EQ(Convert(ModuleKind::Dictionary, {"  ", "\t"}, true), (Lines{"  ", "\t"}));
    EXPECT_EQ(Convert(ModuleKind::Bible, {" "}, true), Lines{" "});
}

TEST_F(ConversionPhaseTest, BibleVersesAsTextCarryBracketsAndSetTheFlags) {
    EXPECT_EQ(Convert(ModuleKind::Bible,
                      {"In the {\\i beginning} God {\\cf6\\super a} \\u8212? created"}, true),
              Lines{"In the [beginning] God {a} &#8212; created"});
    EXPECT_TRUE(hasItalics_);
    EXPECT_TRUE(hasFootnotes_);
    EXPECT_EQ(log_.lines, Lines{"Converting RTF to text..."});
}

TEST_F(ConversionPhaseTest, BibleWithoutGroupsSetsNoFlag) {
    // A bold group loses only its braces and sets neither flag.
    EXPECT_EQ(Convert(ModuleKind::Bible, {"plain {\\b verse}"}, true), Lines{"plain verse"});
    EXPECT_FALSE(hasItalics_);
    EXPECT_FALSE(hasFootnotes_);
}

TEST_F(ConversionPhaseTest, BibleTextOverSeveralLinesIsStrippedLineByLine) {
    // \par splits the verse into lines, and each line is trimmed. The empty lines that trailing
    // \par\par would leave are not kept.
    EXPECT_EQ(Convert(ModuleKind::Bible, {"  first  \\par   second  "}, true),
              (Lines{"first", "second"}));
    EXPECT_EQ(Convert(ModuleKind::Bible, {"first\\par\\par"}, true), Lines{"first"});
}

TEST_F(ConversionPhaseTest, BibleAsHtmlKeepsOnlyTheBody) {
    // With fonts kept, a verse gets the font wrapper and a DIV but no HTML header. The log warns
    // before its usual line.
    EXPECT_EQ(Convert(ModuleKind::Bible, {"In the {\\i beginning}"}, false),
              (Lines{"", "<FONT size=2 color=#000000 face=\"Arial\">",
                     "<DIV>In the [beginning]</DIV>", "</FONT>"}));
    EXPECT_EQ(
        log_.lines,
        (Lines{"**WARNING** \"Remove Font Declarations\" STRONGLY RECOMMENDED for Bible texts!",
               "Converting RTF to text..."}));
}

// A converted page is given back in joined form: line breaks written by the
// RTF inside text, font names and empty paragraphs survive the passes as
// whole CR LF pairs, whichever tags the passes remove around them.
TEST_F(ConversionPhaseTest, PagesStayJoinedThroughThePasses) {
    // Each entry puts CR and LF bytes (\'0d, \'0a), alone or paired, somewhere different. The
    // places are font names, plain text, empty paragraphs, italic, bold and underlined groups, a
    // \cf11 group, and the very end of the text.
    const std::vector<std::string> entries = {
        "{\\rtf1{\\fonttbl{\\f0 A\\'0d\\'0aB;}{\\f1 C\\'0dD;}}\\f0 one {\\f1 two}\\par}",
        "{\\rtf1 a\\'0db\\'0ac\\'0d\\'0ad\\'0a\\'0de}",
        "{\\rtf1 x\\par \\'0d\\'0a\\par {\\i \\'0d\\'0a}\\par {\\b\\'0d}\\par {\\ul "
        "a_b\\'0d\\'0a}\\par}",
        "{\\rtf1 {\\cf11 H1\\'0d\\'0a}\\'0d}",
        "{\\rtf1 end\\'0d\\'0a}",
    };
    for (bool removeFonts : {true, false}) {
        for (const std::string& rtf : entries) {
            EntryList converted;
            // A temporary copy is passed so that rtf stays intact for the second removeFonts pass.
            converted.Append("Entry").TakeText(std::string(rtf));
            test_support::ConvertEntries(converter_, ModuleKind::Dictionary, converted, removeFonts,
                                         hasItalics_, hasFootnotes_, log_);
            std::string normal = converted.At(0).text;
            // The page must already be in the form NormalizeText gives, and its </HTML> line must
            // end with CR LF.
            NormalizeText(normal);
            EXPECT_EQ(converted.At(0).text, normal) << rtf;
            EXPECT_NE(converted.At(0).text.find("</HTML>\r\n"), std::string::npos) << rtf;
        }
    }
}

TEST_F(ConversionPhaseTest, StylesOfOneEntryDoNotReachTheNext) {
    // Converting a Courier New, \fs40 entry first gives the shared converter_ that state. The
    // plain entry after it must still get the default Arial wrapper and no trace of those styles.
    const Lines first = Convert(ModuleKind::Dictionary,
                                {"{\\rtf1{\\fonttbl{\\f0 Courier New;}}\\f0\\fs40 big}"}, false);
    EXPECT_NE(JoinedText(first).find("Courier New"), std::string::npos);
    EXPECT_EQ(
        Convert(ModuleKind::Dictionary, {"plain"}, false),
        Page("Entry", {"<FONT size=2 color=#000000 face=\"Arial\">", "<p>plain</p>", "</FONT>"}));
}

}  // namespace
}  // namespace tovra

namespace tovra {
namespace {

// A three-level list with one item on each level. By the RTF numbering codes \levelnfc0, 4 and 23,
// the levels are decimal, lower-case letter and bullet, at indents 720, 1440 and 2160.
const char kThreeLevelList[] =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\*\\listtable{\\list"
    "{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-"
    "360\\li720\\f0}"
    "{\\listlevel\\levelnfc4\\levelstartat1{\\leveltext\\'02\\'01.;}{\\levelnumbers\\'01;}\\fi-"
    "360\\li1440\\f0}"
    "{\\listlevel\\levelnfc23{\\leveltext\\'01\\'b7;}{\\levelnumbers;}\\fi-360\\li2160\\f0}"
    "\\listid1}}{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}"
    "\\pard\\ls1\\ilvl0 one\\par\\pard\\ls1\\ilvl1 two\\par\\pard\\ls1\\ilvl2 three\\par}";
// Its first level alone: a list that the three-level list's style would
// match if list styles outlived their entry.
const char kOneLevelList[] =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\*\\listtable{\\list"
    "{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-"
    "360\\li720\\f0}"
    "\\listid1}}{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}"
    "\\pard\\ls1\\ilvl0 one\\par\\pard\\ls1\\ilvl1 two\\par\\pard\\ls1\\ilvl2 three\\par}";

// Entries whose lists add list styles, lists like earlier ones (which would
// match their list styles), old-style numbering and bullets with indents
// that differ, mixed with entries without lists and verses with italic
// groups and footnote markers.
std::vector<std::string> EntriesWithLists() {
    // Entry templates. Each %d is an indent filled in per entry, so the old-style \pn lists recur
    // with differing indents among plain text, verse markup and \listtable lists.
    const std::vector<std::string> kinds = {
        "plain {\\b text}",
        "In the {\\cf15\\i beginning} God{\\cf6\\super a} {\\cf11 H430}",
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 "
        "Arial;}}{\\*\\listtable{\\list{\\listlevel\\levelnfc23{\\leveltext"
        "\\'01\\'b7;}{\\levelnumbers;}\\f0}\\listid1}}{\\*\\listoverridetable{"
        "\\listoverride\\listid1"
        "\\listoverridecount0\\ls1}}\\fs20 \\pard\\ls1 p\\par q\\par\\pard r\\par}",
        kThreeLevelList,
        kOneLevelList,
        "{\\rtf1{\\fonttbl{\\f1 "
        "Symbol;}}{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb"
        "\\'B7}}\\fi-360\\li%d Peter\\par}",
        "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\pntext "
        "1.\\tab}{\\*\\pn\\pnlvlbody\\pndec\\pnf0\\pnstart1{\\pntxta .}}"
        "\\fi-300\\li600 one\\par{\\pntext "
        "2.\\tab}{\\*\\pn\\pnlvlbody\\pndec\\pnf0\\pnstart1{\\pntxta .}}two\\par}",
        "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\pntext "
        "a)\\tab}{\\*\\pn\\pnlvlbody\\pnlcltr\\pnf0\\pnindent%d{\\pntxta )}}"
        "\\fi-200\\li%d item\\par}",
    };
    std::vector<std::string> entries;
    // A fixed seed and a linear congruential step give the same 150 entries on every run, so a
    // failing entry can be found again.
    uint32_t seed = 7;
    for (int i = 0; i < 150; ++i) {
        seed = seed * 1103515245u + 12345u;
        // kinds.size() is 8, so 11 values are drawn. The 3 values past the templates give a plain
        // entry naming its number, about three entries in eleven.
        const size_t kind = (seed >> 16) % (kinds.size() + 3);
        if (kind >= kinds.size()) {
            entries.push_back("entry " + std::to_string(i));
            continue;
        }
        std::string text = kinds[kind];
        for (size_t at; (at = text.find("%d")) != std::string::npos;) {
            // Every %d in one entry gets the same value, 20 times (seed >> 8) % 8, so one of 0,
            // 20, 40 and so on up to 140.
            text.replace(at, 2, std::to_string(20 * ((seed >> 8) % 8)));
        }
        entries.push_back(text);
    }
    return entries;
}

// What converting a text alone gives: its page, and, as a verse, whether it had italic groups or
// footnote markers.
struct TAlone {
    std::string page;
    bool italics = false, footnotes = false;
};

// Each text converted by a converter that has converted nothing before.
std::vector<TAlone> ConvertedAlone(const std::vector<std::string>& texts, ModuleKind kind) {
    std::vector<TAlone> alone;
    for (const std::string& text : texts) {
        Entry entry{"Entry", {}};
        entry.TakeText(std::string(text));
        // A new TEntryConverter for each text, so no earlier entry can reach it. This result is
        // the reference every phase run must match.
        TEntryConverter converter;
        TAlone a;
        if (kind == ModuleKind::Bible) {
            converter.ConvertBible(entry.text, true, a.page, a.italics, a.footnotes);
        } else {
            converter.ConvertHtml(entry.text, entry.name, true, a.page);
        }
        alone.push_back(a);
    }
    return alone;
}

// The texts in the order of `order`, converted as one file by `phase`: the
// first half handed over as if while reading, the rest after reading; the
// pages in entry order, handed on or put back into the entries.
std::vector<std::string> ConvertedAsAFile(TConversionPhase& phase,
                                          const std::vector<std::string>& texts,
                                          const std::vector<size_t>& order, ModuleKind kind,
                                          bool handedOn, bool& italics, bool& footnotes) {
    std::vector<std::string> pages;
    // With handedOn, a receiver collects each page as the phase hands it on. Otherwise an empty
    // PageReceiver is passed, and the pages are read back from the entries.
    phase.Begin(true, handedOn ? [&pages](const Entry& e) { pages.push_back(e.text); }
                               : TConversionPhase::PageReceiver{});
    EntryList entries;
    // half is both the number of entries added while reading and the count passed to Finish, which
    // converts the rest itself. With 150 entries, 75 go through Add.
    const size_t half = order.size() / 2;
    for (size_t i = 0; i < order.size(); ++i) {
        Entry& entry = entries.Append("Entry");
        entry.TakeText(std::string(texts[order[i]]));
        if (i < half) phase.Add(kind, entry);
    }
    test_support::RecordingLog log;
    phase.Finish(kind, entries, half, log);
    // For Bible modules the pages are always read back from the entries. The size check in the
    // test therefore requires that the receiver gets no verses.
    if (!handedOn || kind == ModuleKind::Bible) {
        for (const Entry& e : entries) pages.push_back(e.text);
    }
    italics = phase.HasItalics();
    footnotes = phase.HasFootnotes();
    return pages;
}

// Every entry's page is the page of that entry converted alone, whatever
// entries came before it (in this file or in files before), in whatever
// order, with whatever number of jobs.
TEST(ConversionPhaseJobsTest, EveryEntryConvertsAsItDoesAlone) {
    const std::vector<std::string> texts = EntriesWithLists();
    const std::vector<TAlone> aloneAsPage = ConvertedAlone(texts, ModuleKind::Dictionary);
    const std::vector<TAlone> aloneAsVerse = ConvertedAlone(texts, ModuleKind::Bible);
    // Three orders: forward, reverse, and a shuffle of the forward order.
    std::vector<std::vector<size_t>> orders(3);
    for (size_t i = 0; i < texts.size(); ++i) {
        orders[0].push_back(i);
        orders[1].push_back(texts.size() - 1 - i);
    }
    orders[2] = orders[0];
    uint32_t seed = 99;
    // A Fisher-Yates shuffle driven by the same congruential step, seeded with 99, so the third
    // order is random but fixed.
    for (size_t i = orders[2].size(); i > 1; --i) {
        seed = seed * 1103515245u + 12345u;
        std::swap(orders[2][i - 1], orders[2][(seed >> 8) % i]);
    }
    for (unsigned jobs = 1; jobs <= 4; ++jobs) {
        // One phase serves every order, kind and receiver mode. Each file it converts follows the
        // files before it, so carried-over state would show as a mismatch.
        TConversionPhase phase(jobs);
        for (const std::vector<size_t>& order : orders) {
            for (const ModuleKind kind : {ModuleKind::Dictionary, ModuleKind::Bible}) {
                for (const bool handedOn : {false, true}) {
                    SCOPED_TRACE(testing::Message()
                                 << jobs << " jobs, order " << (&order - orders.data()) << ", "
                                 << (kind == ModuleKind::Bible ? "Bible" : "dictionary")
                                 << (handedOn ? ", handed on" : ""));
                    bool italics = false, footnotes = false;
                    const std::vector<std::string> pages =
                        ConvertedAsAFile(phase, texts, order, kind, handedOn, italics, footnotes);
                    const std::vector<TAlone>& alone =
                        kind == ModuleKind::Bible ? aloneAsVerse : aloneAsPage;
                    // ASSERT ends this run at the first mismatch rather than reporting each later
                    // entry as well.
                    ASSERT_EQ(pages.size(), order.size());
                    bool anyItalics = false, anyFootnotes = false;
                    for (size_t i = 0; i < order.size(); ++i) {
                        ASSERT_EQ(pages[i], alone[order[i]].page) << "entry " << order[i];
                        anyItalics = anyItalics || alone[order[i]].italics;
                        anyFootnotes = anyFootnotes || alone[order[i]].footnotes;
                    }
                    // The phase's flags must equal the flags of its entries converted alone,
                    // combined with OR. For dictionaries those stay false, since ConvertHtml sets
                    // none.
                    EXPECT_EQ(italics, anyItalics);
                    EXPECT_EQ(footnotes, anyFootnotes);
                }
            }
        }
    }
    // The lists that would have matched an earlier entry's list style come
    // out as they do alone: a flat list of three numbered items.
    EXPECT_EQ(aloneAsPage[static_cast<size_t>(std::find(texts.begin(), texts.end(), kOneLevelList) -
                                              texts.begin())]
                  .page.find("<OL type=a>"),
              std::string::npos);
}

// A receiver that fails ends the file: nothing after it is handed on, Finish
// throws its error, and the phase converts the next file as if nothing had
// happened.
TEST(ConversionPhaseJobsTest, AFailingReceiverEndsTheFile) {
    const std::vector<std::string> texts = EntriesWithLists();
    for (unsigned jobs : {1u, 2u}) {
        TConversionPhase phase(jobs);
        EntryList entries;
        for (const std::string& text : texts) entries.Append("Entry").TakeText(std::string(text));
        size_t received = 0;
        // The receiver throws on the 20th page. received must then stay at 20, showing that
        // nothing after the failure was handed on, with one job or two.
        phase.Begin(true, [&received](const Entry&) {
            if (++received == 20) throw std::runtime_error("disk full");
        });
        test_support::RecordingLog log;
        // 0 entries were added while reading, so Finish converts all of them and throws the
        // receiver's error out of its own call.
        EXPECT_THROW(phase.Finish(ModuleKind::Dictionary, entries, 0, log), std::runtime_error);
        EXPECT_EQ(received, 20u);
        // Only the opening log line is written before the failure.
        EXPECT_EQ(log.lines, std::vector<std::string>{"Converting RTF to HTML..."});

        // The same phase then converts the whole set in entry order. Every page must match its
        // alone result, so the failed file left nothing behind.
        std::vector<size_t> order(texts.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        bool italics = false, footnotes = false;
        const std::vector<std::string> pages =
            ConvertedAsAFile(phase, texts, order, ModuleKind::Dictionary, true, italics, footnotes);
        const std::vector<TAlone> alone = ConvertedAlone(texts, ModuleKind::Dictionary);
        ASSERT_EQ(pages.size(), alone.size());
        for (size_t i = 0; i < pages.size(); ++i) EXPECT_EQ(pages[i], alone[i].page) << i;
    }
}

// A file abandoned while its entries are on their way (a read error) hands
// nothing more back; the next file starts clean.
TEST(ConversionPhaseJobsTest, AnAbandonedFileHandsNothingBack) {
    const std::vector<std::string> texts = EntriesWithLists();
    // Three jobs, with every entry added and Finish never called, so pages may still be on their
    // way when Abandon is called.
    TConversionPhase phase(3);
    size_t received = 0;
    phase.Begin(true, [&received](const Entry&) { ++received; });
    EntryList entries;
    for (const std::string& text : texts) {
        Entry& entry = entries.Append("Entry");
        entry.TakeText(std::string(text));
        phase.Add(ModuleKind::Dictionary, entry);
    }
    phase.Abandon();
    const size_t receivedBefore = received;
    // Not every page was handed on before Abandon, since no Finish was called.
    EXPECT_LT(receivedBefore, texts.size());
    // Begin is called without a receiver, so the next file's page goes back into its entry.
    // received must not grow: the abandoned file hands nothing more back.
    phase.Begin(true);
    EntryList next;
    next.Append("Entry").TakeText("plain");
    test_support::RecordingLog log;
    phase.Finish(ModuleKind::Dictionary, next, 0, log);
    EXPECT_EQ(received, receivedBefore);
    EXPECT_NE(next.At(0).text.find("<p>plain</p>"), std::string::npos);
}

}  // namespace
}  // namespace tovra
