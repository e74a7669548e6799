// The modules of e-Sword HD, X and 11+ (.bbli, .cmti, .dcti, .lexi, .refi)
// and the kinds beside them (lexicons, reference books, devotionals,
// compressed texts, a Bible's notes) through the whole conversion run: the
// lines of each file's block, which entries it gives, in which order, and
// what they hold.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "engine/conversion_run.h"
#include "engine/output_file.h"
#include "support/databases.h"
#include "support/kjv_module_fixture.h"
#include "support/recording_log.h"
#include "support/temp_folder.h"

namespace tovra {
namespace {

namespace fs = std::filesystem;
using test_support::Database;
using test_support::ReadFile;
using test_support::TempFolder;

// One output folder serves every conversion of a test, so files from earlier calls stay there;
// Written gives the path any input maps to in it.
class ModuleKindsTest : public test_support::KjvModuleTest {
  protected:
    ModuleKindsTest() { settings_.outFolder = out_.path(); }

    // The log lines of `file` converted alone, without the three opening
    // and the three closing lines of the run.
    std::vector<std::string> LinesOf(const std::string& file) {
        test_support::RecordingLog log;
        TConversionEngine engine(settings_, log, module_);
        TRunView view;
        engine.Run({file}, view);
        // EXPECT_GE records the failure without stopping; the guard below then returns every line
        // instead of forming iterators past the ends.
        EXPECT_GE(log.lines.size(), 6u);
        if (log.lines.size() < 6) return log.lines;
        return std::vector<std::string>(log.lines.begin() + 3, log.lines.end() - 3);
    }
    std::string Written(const std::string& input) const {
        return OutputFilePath(out_.path(), input);
    }
    // The output file of a test database converted alone, without the line
    // that names the source.
    std::string Converted(const std::string& name) {
        // Run only for its side effect of writing the output file; the log lines are discarded.
        LinesOf(Database(name));
        const std::string text = ReadFile(Written(Database(name)));
        // The source line names the database file and would differ between the Access and SQLite
        // devotionals compared below.
        const size_t source = text.find("; Source: ");
        if (source == std::string::npos) return text;
        return text.substr(0, source) + text.substr(text.find("\r\n", source) + 2);
    }

    TempFolder out_;
    test_support::FixedSettings settings_;
};

// The entries of an output file in order: heading and text up to the next.
std::vector<std::pair<std::string, std::string>> Entries(const std::string& text) {
    // Unlike a map, the vector keeps the file's order and any repeated heading.
    std::vector<std::pair<std::string, std::string>> entries;
    for (size_t at = text.find("\r\n$$ "); at != std::string::npos;) {
        const size_t nameEnd = text.find("\r\n", at + 5);
        const size_t next = text.find("\r\n$$ ", nameEnd);
        entries.emplace_back(text.substr(at + 5, nameEnd - at - 5),
                             text.substr(nameEnd + 2, next - nameEnd - 2));
        at = next;
    }
    return entries;
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// Expected after extraction for every kind written as HTML; bible-notes logs "Converting RTF to
// text..." instead.
const char kHtml[] = "Converting RTF to HTML...";

TEST_F(ModuleKindsTest, EveryFormatGivesItsLines) {
    struct Case {
        const char* file;
        std::vector<std::string> lines;
        bool converted;
    };
    const std::string lexicon = "Extracting entries from LEXICON.";
    const std::string reference = "Extracting entries from REFERENCE.";
    const std::string devotions = "Extracting entries from DEVOTIONS.";
    // '@' stands for the failing row, filled in per file from failingRow below.
    const std::string encrypted =
        "ERROR: \"The column 'Content' of table 'Reference' holds binary data in row @: "
        "the module is encrypted or damaged and cannot be converted.\"";
    // When `converted` is false, the run must log no "Writing entries" line and leave no output
    // file.
    const std::vector<Case> cases = {
        {"dictionary.dcti", {"Extracting entries from DICTIONARY.", kHtml}, true},
        {"lexicon.lexi", {lexicon, kHtml}, true},
        {"lexicon-rtf.lexx", {lexicon, kHtml}, true},
        {"commentary.cmti",
         {"Extracting BOOK NOTES from COMMENTARY.", "Extracting CHAPTER NOTES from COMMENTARY.",
          "Extracting VERSE NOTES from COMMENTARY.",
          "Skipped 1 row that names no verse of the reference Bible (first: book 1, chapter 51).",
          kHtml},
         true},
        {"reference.refi", {reference, kHtml}, true},
        {"reference-compressed.refx", {reference, kHtml}, true},
        {"reference-topics.refx", {"Extracting entries from TOPICS.", kHtml}, true},
        {"devotions.devx",
         {devotions, "Skipped 4 rows whose month and day name no date.", kHtml},
         true},
        {"devotions.dev",
         {devotions, "Skipped 4 rows whose month and day name no date.", kHtml},
         true},
        {"devotions-leap.devx",
         {devotions, "Skipped 1 row whose month and day name no date.", kHtml},
         true},
        {"devotions-text-month.devx",
         {devotions,
          "ERROR: \"Table 'Devotions', column 'Month', row 2: 'Jan' is not a valid integer "
          "value\""},
         false},
        {"bible-notes.bbli", {"Extracting entries from BIBLE.", "Converting RTF to text..."}, true},
        // Recognition order: dictionary, lexicon, topics, reference,
        // devotions, Bible, then the note tables.
        {"precedence-lexicon.lexx", {lexicon, kHtml}, true},
        {"precedence-reference.refx", {reference, kHtml}, true},
        {"precedence-devotions.devx", {devotions, kHtml}, true},
        // Binary texts that hold no stream that inflates are refused as
        // encrypted; one that inflates beyond the limit as too large.
        {"compressed-out-of-reach.refx", {reference, encrypted}, false},
        {"compressed-not-inflating.refx", {reference, encrypted}, false},
        {"compressed-too-large.refx",
         {reference,
          "ERROR: \"The column 'Content' of table 'Reference' holds a compressed text in row 2 "
          "that "
          "inflates to more than 64 MiB: it is too large to convert.\""},
         false},
    };
    // The row the encrypted-module error names differs between the two files that share that
    // message.
    const std::map<std::string, std::string> failingRow = {{"compressed-out-of-reach.refx", "2"},
                                                           {"compressed-not-inflating.refx", "1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = Database(c.file);
        std::vector<std::string> expected;
        // Each line is copied, so the replacement leaves the case untouched; failingRow.at throws
        // for any other file, so '@' may appear only in lines of these two.
        for (std::string line : c.lines) {
            if (const size_t at = line.find('@'); at != std::string::npos)
                line.replace(at, 1, failingRow.at(c.file));
            expected.push_back(line);
        }
        // The last line of a file that converts names its output path in quotes.
        if (c.converted) expected.push_back("Writing entries to " + Quoted(Written(path)));
        EXPECT_EQ(LinesOf(path), expected);
        // The case files have different names, so a file written by an earlier case cannot satisfy
        // this check for a later one.
        EXPECT_EQ(fs::exists(Written(path)), c.converted);
    }
}

// One heading per entry that is not blank, in the order of the rows as
// stored, each with a part of what its page holds.
TEST_F(ModuleKindsTest, EntriesComeInStoredOrderWithTheirTexts) {
    using TExpected = std::vector<std::pair<std::string, std::string>>;
    // Rows come out as stored, not sorted: "Chapter 2" precedes "Chapter 1" and "March 1" precedes
    // "February 29".
    const std::map<std::string, TExpected> cases = {
        {"dictionary.dcti",
         {{"Aaron", "<p><B>Aaron</B>, the brother of Moses (Exo_4:14).</p>"},
          {"Abba", "<p>Father; see <I>Mark 14:36</I>.</p>"}}},
        // Read from UTF-16, SQLite giving its texts as UTF-8.
        {"lexicon.lexi",
         {{"G3056", "<p>&#955;&#972;&#947;&#959;&#962; <B>logos</B>: a word, a saying.</p>"},
          {"H430", "<p>&#1488;&#1457;&#1500;&#1465;&#1492;&#1460;&#1497;&#1501; elohim: God.</p>"},
          {"&#955;&#972;&#947;&#959;&#962;",
           "<p>A topic named in Greek, with a plain definition \x97 and a dash.</p>"}}},
        {"lexicon-rtf.lexx",
         {{"G26", "<p><B>agape</B>: love.</p>"}, {"G25", "<p>agapao: to love.</p>"}}},
        {"commentary.cmti",
         {{"Genesis 1:1",
           "<p><B>Genesis</B>: the book of beginnings.</p>\r\n<p>Chapter note on Genesis 1.</p>\r\n"
           "<p>Verse note on Genesis 1:1.</p>"},
          {"John 1:1", "<p>Chapter note on John 1.</p>"},
          {"John 1:14", "<p>Verse note on John 1:14.</p>"}}},
        {"reference.refi",
         {{"Preface", "<p>The <B>preface</B> of the book.</p>"},
          {"Chapter 2", "<p>The second chapter, stored before the first.</p>"},
          {"Chapter 1", "<p>The first chapter.</p>"},
          {"Appendix", "<p>A plain appendix.</p>"}}},
        {"reference-compressed.refx",
         {{"Preface", "<p>The <B>preface</B>, compressed RTF.</p>"},
          {"Chapter 1",
           "<p>Chapter one, after a four-byte prefix: &#955;&#972;&#947;&#959;&#962;.</p>"},
          {"Chapter 2", "<p>Chapter two, stored at the highest level: <B>78 DA</B>.</p>"},
          {"Chapter 3", "<p>Chapter three, plain text at byte 10.</p>"},
          {"Chapter 4", "<p>Chapter four, after bytes that start no stream.</p>"},
          {"Chapter 5 (a compressed name)", "<p>Chapter five, stored as text.</p>"}}},
        {"reference-topics.refx",
         {{"Introduction", "<p>An introduction, compressed.</p>"},
          {"Chapter 1", "<p>Chapter one, stored as text.</p>"}}},
        {"devotions.devx",
         {{"January 1", "<p><B>Morning.</B> In the beginning God.</p>"},
          {"March 1", "<p>The first of March, stored before February.</p>"},
          {"February 29", "<p>The leap day: a plain reading.</p>"},
          {"December 31", "<p>The last day of the year.</p>"}}},
        {"devotions-leap.devx",
         {{"February 28", "<p>February 28.</p>"},
          {"February 29", "<p>February 29.</p>"},
          {"March 1", "<p>March 1.</p>"}}},
        {"precedence-lexicon.lexx", {{"G1", "<p>The lexicon's entry.</p>"}}},
        {"precedence-reference.refx", {{"Chapter 1", "<p>The reference book's entry.</p>"}}},
        {"precedence-devotions.devx", {{"January 1", "<p>The devotional's entry.</p>"}}},
    };
    for (const auto& [file, expected] : cases) {
        SCOPED_TRACE(file);
        const auto entries = Entries(Converted(file));
        // ASSERT here keeps the indexing below within both vectors.
        ASSERT_EQ(entries.size(), expected.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].first, expected[i].first);
            // Only a fragment of each page is required, found anywhere in the entry's text.
            EXPECT_NE(entries[i].second.find(expected[i].second), std::string::npos)
                << entries[i].second;
        }
    }
}

TEST_F(ModuleKindsTest, AnAccessDevotionalGivesTheSameFileAsTheSqliteOne) {
    for (const bool removeFonts : {true, false}) {
        SCOPED_TRACE(removeFonts ? "fonts removed" : "fonts kept");
        // settings_ outlives each conversion, so both files of one round use the same mode.
        settings_.removeFonts = removeFonts;
        const std::string access = Converted("devotions.dev");
        // Checking for the leap-day heading keeps the equality below from passing when both files
        // hold no entries.
        EXPECT_NE(access.find("$$ February 29"), std::string::npos);
        EXPECT_EQ(access, Converted("devotions.devx"));
    }
}

// The notes of a .bbli: markers get their notes' texts, cleaned; a marker
// without a note keeps its ID; notes no marker names are appended to their
// verse; a blank note leaves its marker's ID.
TEST_F(ModuleKindsTest, BibleNotesStandInTheirMarkers) {
    const std::string text = Converted("bible-notes.bbli");
    EXPECT_NE(text.find("; HAS FOOTNOTES\r\n"), std::string::npos);
    // The verses have notes but no italics, so only the footnotes flag is written.
    EXPECT_EQ(text.find("; HAS ITALICS"), std::string::npos);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Genesis 1:1",
         "In the beginning{Heb. In the beginning: bereshit (first word)} God created the heaven "
         "and the earth."
         "{An unmatched note of verse 1.}\r\n\r\n"},
        {"Genesis 1:2",
         "And the earth was without form{Note & reference &#955; across lines}, and "
         "void{z}.\r\n\r\n"},
        {"Genesis 1:3",
         "And God said{Lower-case a.}, Let there be light.{Upper-case A, named by no "
         "marker.}\r\n\r\n"},
        {"Genesis 1:4",
         "And God saw the light{First note d.}, that it was good{Second note d.}: and God "
         "divided{First note d.}."
         "\r\n\r\n"},
        {"Genesis 1:5", "And God called the light Day{e}.\r\n\r\n"},
        {"Genesis 1:6",
         "And God said, Let there be a firmament.{Note of an RTF verse with a "
         "back\\slash.}\r\n\r\n"},
        {"Genesis 1:7", "And God made the firmament{A < b > c}.\r\n\r\n"},
        {"Genesis 1:8", "And God called the firmament Heaven.\r\n\r\n"},
    };
    // Whole-list equality also fixes the order and proves no other verse is written.
    EXPECT_EQ(Entries(text), expected);

    // With fonts kept, the output is HTML, where the same note texts must be escaped.
    settings_.removeFonts = false;
    const auto html = Entries(Converted("bible-notes.bbli"));
    // The same number of entries lets indexes 1 and 6 stand for Genesis 1:2 and 1:7 of the list
    // above.
    ASSERT_EQ(html.size(), expected.size());
    EXPECT_NE(html[1].second.find("{Note &amp; reference &#955; across lines}"), std::string::npos)
        << html[1].second;
    EXPECT_NE(html[6].second.find("{A &lt; b &gt; c}"), std::string::npos) << html[6].second;
}

}  // namespace
}  // namespace tovra
