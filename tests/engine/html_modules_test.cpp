// Modules whose texts are HTML, as e-Sword 11 and its Mac and iPad editions
// write them, through the whole conversion run: no markup of their own
// reaches the output, raw or escaped, blank texts are left out, every note
// of a verse stays, and an Access module of the same content gives the same
// file.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>

#include "engine/conversion_run.h"
#include "engine/output_file.h"
#include "support/databases.h"
#include "support/kjv_module_fixture.h"
#include "support/recording_log.h"
#include "support/temp_folder.h"

namespace tovra {
namespace {

using test_support::Database;
using test_support::ReadFile;
using test_support::TempFolder;

// Each Convert call builds a fresh engine over one database with the fixture's settings, so one
// test can convert several modules or the same module in both font modes; settings_ keeps whatever
// outFolder and removeFonts the last call set.
class HtmlModulesTest : public test_support::KjvModuleTest {
  protected:
    // The output file of `module` converted alone.
    std::string Convert(const std::string& module, bool removeFonts) {
        // The output file is read inside this call, while `out` is still in scope, and only its
        // text is returned.
        TempFolder out;
        settings_.outFolder = out.path();
        settings_.removeFonts = removeFonts;
        test_support::RecordingLog log;
        TConversionEngine engine(settings_, log, module_);
        TRunView view;
        engine.Run({Database(module)}, view);
        // OutputFilePath maps the input database path to its file in the temporary folder, the
        // same mapping the engine used when writing.
        const std::string text = ReadFile(OutputFilePath(out.path(), Database(module)));
        // Without the line that names the source file.
        const size_t source = text.find("; Source: ");
        // When the source line is present it is cut from its start through its closing CRLF; when
        // absent the text is returned whole. The line names the input database, so keeping it
        // would make the Access and SQLite files compared below differ.
        return source == std::string::npos
                   ? text
                   : text.substr(0, source) + text.substr(text.find("\r\n", source) + 2);
    }

    test_support::FixedSettings settings_;
};

// The entries of an output file by name: the lines between "$$ name" and the
// next entry.
std::map<std::string, std::string> Entries(const std::string& text) {
    // A map by heading: a duplicate heading keeps only the last entry's text, and the order of the
    // file is lost.
    std::map<std::string, std::string> entries;
    // `at` points at the CRLF before each "$$ ", so at + 5 skips the five characters "\r\n$$ " and
    // lands on the heading.
    for (size_t at = text.find("\r\n$$ "); at != std::string::npos;) {
        const size_t nameEnd = text.find("\r\n", at + 5);
        const size_t next = text.find("\r\n$$ ", nameEnd);
        // The text runs from after the heading's CRLF up to, but not including, the CRLF before
        // the next "$$ "; for the last entry `next` is npos and substr clamps the length, so the
        // text runs to the end of the file.
        entries[text.substr(at + 5, nameEnd - at - 5)] =
            text.substr(nameEnd + 2, next - nameEnd - 2);
        at = next;
    }
    return entries;
}

TEST_F(HtmlModulesTest, NoMarkupOfTheModulesReachesTheOutput) {
    // The tags the HTML writer writes; the module's own would be others.
    const std::regex writerTag(
        "</?(HTML|HEAD|TITLE|BODY|p|B|I|U|FONT|SUP|SUB|BR|TABLE|TR|TD|DIV)[ >]");
    // Texts that hold "<" and ">" as text, and therefore "&lt;".
    const std::set<std::string> textWithMarkupCharacters = {"Plain", "RTF", "References"};
    // Every module is checked with fonts removed and kept, since the FONT tags written in the
    // second mode are writer tags too.
    for (const char* module : {"html-lexicon.dctx", "html-commentary.cmtx", "html-bible.bblx"}) {
        for (const bool removeFonts : {true, false}) {
            SCOPED_TRACE(std::string(module) + (removeFonts ? "" : ", fonts kept"));
            const auto entries = Entries(Convert(module, removeFonts));
            ASSERT_FALSE(entries.empty());
            for (const auto& [name, text] : entries) {
                SCOPED_TRACE(name);
                // Every '<' in an entry starts a candidate tag running through the next '>'.
                for (size_t at = text.find('<'); at != std::string::npos;
                     at = text.find('<', at + 1)) {
                    const std::string tag = text.substr(at, text.find('>', at) + 1 - at);
                    // match_continuous anchors the pattern at the '<', and "[ >]" requires the
                    // name to end there: "<B>" and "<FONT color=...>" match, while a module tag
                    // such as "<BLU>" fails because "B" is followed by "L".
                    EXPECT_TRUE(
                        std::regex_search(tag, writerTag, std::regex_constants::match_continuous))
                        << tag;
                }
                // An escaped module tag would show up as "&lt;", so only the three entries whose
                // texts hold literal angle brackets may contain it.
                if (!textWithMarkupCharacters.count(name)) {
                    EXPECT_EQ(text.find("&lt;"), std::string::npos);
                }
            }
        }
    }
}

TEST_F(HtmlModulesTest, BlankTextsAreLeftOutAndEveryNoteStays) {
    // Fonts removed, so the expected fragments contain no FONT tags.
    const auto lexicon = Entries(Convert("html-lexicon.dctx", true));
    EXPECT_FALSE(lexicon.count("Empty"));
    EXPECT_FALSE(lexicon.count("Blank paragraph"));
    // Non-ANSI characters come out as decimal character references, and the text's ampersand below
    // comes out as "&amp;".
    EXPECT_NE(lexicon.at("G3056").find("<p><B>&#955;&#972;&#947;&#959;&#962; </B><B>G3056</B></p>"),
              std::string::npos);
    EXPECT_NE(lexicon.at("Ampersand").find("<p>Bread &amp; wine<BR>\r\non a second line"),
              std::string::npos);
    EXPECT_NE(lexicon.at("Hidden").find("<p>Visible text.</p>"), std::string::npos);

    const auto commentary = Entries(Convert("html-commentary.cmtx", true));
    // No heading at all for Genesis 1:2, although the module has a row for it.
    EXPECT_FALSE(commentary.count("Genesis 1:2"));
    // Book, chapter and verse notes of Genesis 1:1 end up in one page, one paragraph each, in that
    // order.
    EXPECT_NE(commentary.at("Genesis 1:1")
                  .find("<p><B>Genesis</B>: the book of beginnings.</p>\r\n"
                        "<p>Chapter note in a colour of its own.</p>\r\n"
                        "<p>Verse note: another colour and the chapter note's.</p>"),
              std::string::npos);
    // An RTF note followed by an HTML note in the same verse keep both their texts.
    EXPECT_NE(commentary.at("Genesis 1:3").find("An RTF note, <B>first</B>."), std::string::npos);
    EXPECT_NE(commentary.at("Genesis 1:3").find("<p>Then an HTML note with <I>italics</I>.</p>"),
              std::string::npos);
    EXPECT_NE(commentary.at("Genesis 1:4").find("<p>An HTML note</p>\r\n<p>then a plain note.</p>"),
              std::string::npos);
    // The blank note adds no empty paragraph: the first paragraph follows the BODY line and its
    // blank line directly.
    EXPECT_NE(commentary.at("Genesis 1:5").find("<BODY>\r\n\r\n<p>After a blank note.</p>"),
              std::string::npos);

    // The colours of the notes of one verse, beyond e-Sword's sixteen, in
    // one colour table.
    const auto coloured = Entries(Convert("html-commentary.cmtx", false));
    // With fonts kept, a colour comes out as a FONT tag with the colour as six hex digits.
    EXPECT_NE(coloured.at("Genesis 1:1").find("<FONT color=#123456>a colour of its own</FONT>"),
              std::string::npos);
    EXPECT_NE(coloured.at("Genesis 1:1")
                  .find("<FONT color=#654321>another colour</FONT> and <FONT "
                        "color=#123456>the chapter note's</FONT>"),
              std::string::npos);
}

TEST_F(HtmlModulesTest, BibleVersesAreLinesOfText) {
    const std::string text = Convert("html-bible.bblx", true);
    // Both flag lines, in this order, on consecutive lines of the header.
    EXPECT_NE(text.find("; HAS ITALICS\r\n; HAS FOOTNOTES\r\n"), std::string::npos);
    const auto verses = Entries(text);
    // Genesis 1:4 has no heading, as blank lexicon entries had none above.
    EXPECT_FALSE(verses.count("Genesis 1:4"));
    // In verse text, Strong's numbers stay inline, italics become square brackets, a note becomes
    // its marker in braces, and "&" is written unescaped; each verse ends with two CRLFs.
    const std::map<std::string, std::string> expected = {
        {"Genesis 1:1",
         "In the beginningH7225 GodH430 createdH1254 H853the heavenH8064 andH853 the "
         "earthH776.\r\n\r\n"},
        {"Genesis 1:2",
         "And the earth was without form, and void; and darkness [was] upon the face of the "
         "deep.\r\n\r\n"},
        {"Genesis 1:3", "And God said, Let there be light: and there was light.{a}\r\n\r\n"},
        {"Genesis 1:5", "And God called the light Day, & the darkness he called Night.\r\n\r\n"},
        {"Genesis 1:6",
         "And God said, Let there be a firmament [in] the midst of the waters.\r\n\r\n"},
        {"Genesis 1:7",
         "And God made the firmament & divided the waters\r\nwhich were under the "
         "firmament.\r\n\r\n"},
        {"Matthew 5:3",
         "Blessed [are] the poor in spirit: for theirs is the kingdom of heaven.\r\n\r\n"},
        {"John 1:1",
         "&#7960;&#957; &#7936;&#961;&#967;&#8135; &#7974;&#957; &#8001; "
         "&#955;&#972;&#947;&#959;&#962; "
         "[SV-IAI-3S]\r\n\r\n"},
    };
    // Comparing the whole map also proves no verse beyond these eight is written.
    EXPECT_EQ(verses, expected);
}

TEST_F(HtmlModulesTest, AnAccessModuleOfTheSameContentGivesTheSameFile) {
    for (const bool removeFonts : {true, false}) {
        SCOPED_TRACE(removeFonts ? "fonts removed" : "fonts kept");
        const std::string access = Convert("html-lexicon.dct", removeFonts);
        // Checking for a known heading keeps the equality below from passing when both conversions
        // wrote no entries.
        EXPECT_NE(access.find("$$ G3056"), std::string::npos);
        EXPECT_EQ(access, Convert("html-lexicon.dctx", removeFonts));
    }
}

}  // namespace
}  // namespace tovra
