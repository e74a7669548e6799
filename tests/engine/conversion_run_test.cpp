/*
 * Each test hands TConversionEngine::Run a list of database files and checks three results: the
 * log lines it records, the view events it triggers and the output files it leaves in a temporary
 * folder. The fixture's settings point the engine at that folder. Tests that change a setting do
 * so after the engine is built, and Run is expected to use the new value. Block, Concat and
 * closing_ build the expected log from the three lines that start each file, the lines of its
 * outcome and the three lines that end a run.
 */
#include "engine/conversion_run.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

#include "engine/output_file.h"
#include "platform/error.h"
#include "support/databases.h"
#include "support/recording_log.h"
#include "support/temp_folder.h"

namespace tovra {
namespace {

using test_support::Database;
using test_support::ReadFile;
using test_support::RecordingLog;
using test_support::TempFolder;

// Records each callback as a word in call order, so a test can check the cursor and repaint
// sequence: "wait" for BeginWaitCursor, "default" for EndWaitCursor, "process" for
// ProcessPendingMessages and "repaint" for RepaintNow.
class RecordingView : public TRunView {
  public:
    void BeginWaitCursor() override { events.push_back("wait"); }
    void EndWaitCursor() override { events.push_back("default"); }
    void ProcessPendingMessages() override { events.push_back("process"); }
    void RepaintNow() override { events.push_back("repaint"); }
    std::vector<std::string> events;
};

class ConversionRunTest : public ::testing::Test {
  protected:
    // Every test writes into its own fresh temporary folder unless it sets outFolder again before
    // running.
    ConversionRunTest() { settings_.outFolder = out_.path(); }

    // Returns the log's whole line list. The empty-selection and looping tests expect only the
    // latest run's lines, so each engine run is relied on to start the log afresh.
    std::vector<std::string> Run(const std::vector<std::string>& files) {
        engine_.Run(files, view_);
        return log_.lines;
    }
    // The three lines logged at the start of every file, whatever its outcome: a rule, the quoted
    // path, then the opening step.
    std::vector<std::string> Block(const std::string& path) {
        return {"--------------", "Converting file: \"" + path + "\"", "Opening Database."};
    }
    static std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts) {
        std::vector<std::string> all;
        for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    }
    // The output path the engine is expected to use for an input written to out_.
    std::string Written(const std::string& input) { return OutputFilePath(out_.path(), input); }

    TempFolder out_;
    test_support::FixedSettings settings_;
    RecordingLog log_;
    RecordingView view_;
    // Declared after settings_ and log_, because members are built in declaration order and both
    // must exist before the engine is constructed with them.
    TConversionEngine engine_{settings_, log_, nullptr};
    // Only a run that reaches its end logs these three lines. A run that throws, or an empty
    // selection, logs none of them.
    const std::vector<std::string> closing_{"", "========================", "Done."};
};

// The "introduction" line added first must be gone. An empty selection gives a single prompt line,
// no closing lines, and no repaint between the cursor events.
TEST_F(ConversionRunTest, EmptySelectionLogsOneLine) {
    log_.Append("introduction");
    EXPECT_EQ(Run({}), std::vector<std::string>{"Please select files to convert."});
    EXPECT_EQ(view_.events, (std::vector<std::string>{"wait", "process", "default"}));
}

// The failure to open the middle file does not stop the run. The view gets one repaint per file,
// three in all, and the unopenable file leaves no output.
TEST_F(ConversionRunTest, SecondFileUnopenableTheOthersConverted) {
    const std::string dict = Database("dictionary.dct");
    const std::string bad = Database("not-access.top");
    const std::string topics = Database("topics.top");
    auto lines = Run({dict, bad, topics});
    auto expected =
        Concat({Block(dict),
                {"Extracting entries from DICTIONARY.", "Converting RTF to HTML...",
                 "Writing entries to \"" + Written(dict) + "\""},
                Block(bad),
                {"FAILED TO OPEN DATABASE: \"Unrecognized database format '" + bad + "'.\""},
                Block(topics),
                {"Extracting entries from TOPICS.", "Converting RTF to HTML...",
                 "Writing entries to \"" + Written(topics) + "\""},
                closing_});
    EXPECT_EQ(lines, expected);
    EXPECT_TRUE(std::filesystem::exists(Written(dict)));
    EXPECT_TRUE(std::filesystem::exists(Written(topics)));
    EXPECT_FALSE(std::filesystem::exists(Written(bad)));
    EXPECT_EQ(view_.events, (std::vector<std::string>{"wait", "process", "repaint", "repaint",
                                                      "repaint", "default"}));
}

// Each case is a failing file followed by a good dictionary, checking that the failure is logged
// in full and the next file still converts to the end.
TEST_F(ConversionRunTest, FailuresOfOneFileAreLoggedAndTheRunGoesOn) {
    struct Case {
        const char* file;
        std::vector<std::string> lines;  // after the three opening lines
    };
    const std::vector<Case> cases = {
        {"password.dct", {"FAILED TO OPEN DATABASE: Database is password protected."}},
        {"no-known-tables.bbl",
         {"FAILED: Unknown input module type. Unable to convert.",
          "The file holds the tables: Customers, Settings."}},
        {"dict-no-topic.dct",
         {"Extracting entries from DICTIONARY.", "ERROR: \"ADOTable1: Field 'Topic' not found\""}},
        {"dict-no-definition.dct",
         {"Extracting entries from DICTIONARY.",
          "ERROR: \"ADOTable1: Field 'Definition' not found\""}},
        {"missing-file.dct", {}},
        // A missing file is missing, whatever words its path holds.
        {"password-list.dct", {}},
        // One changed byte in a table definition once crashed libmdb.
        {"catalog-map-row.dct",
         {"FAILED TO OPEN DATABASE: \"Unrecognized database format '@': its table catalog cannot "
          "be read.\""}},
        {"table-map-row.dct",
         {"Extracting entries from DICTIONARY.",
          "ERROR: \"The table 'Dictionary' cannot be read: the database is damaged.\""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // These two paths are made inside the empty output folder, so they do not exist. The
        // second one's name contains "password" but must still be reported as missing, not as
        // password protected.
        const bool missing =
            c.file == std::string("missing-file.dct") || c.file == std::string("password-list.dct");
        const std::string path = missing ? out_ / c.file : Database(c.file);
        const std::string next = Database("dict-lowercase.dct");
        // Only the first '@' in each expected line is replaced with the case's path. An empty list
        // means the could-not-find message, which also carries the path.
        auto failed = c.lines;
        for (std::string& line : failed)
            if (const size_t at = line.find('@'); at != std::string::npos)
                line.replace(at, 1, path);
        if (failed.empty())
            failed = {"FAILED TO OPEN DATABASE: \"Could not find file '" + path + "'.\""};
        auto lines = Run({path, next});
        EXPECT_EQ(lines,
                  Concat({Block(path),
                          failed,
                          Block(next),
                          {"Extracting entries from DICTIONARY.", "Converting RTF to HTML...",
                           "Writing entries to \"" + Written(next) + "\""},
                          closing_}));
        // A file that failed must leave no output file behind.
        EXPECT_FALSE(std::filesystem::exists(Written(path)));
    }
}

TEST_F(ConversionRunTest, FolderGivenAsFileFailsToOpen) {
    // Seven lines are expected: three opening lines, one failure and three closing lines. That
    // puts the failure at index 3.
    auto lines = Run({out_.path()});
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[3], "FAILED TO OPEN DATABASE: \"'" + out_.path() +
                            "' is a folder, not a database file.\"");
}

TEST_F(ConversionRunTest, MissingOutputFolderEndsTheRunAfterTheWritingLine) {
    // A folder that does not exist makes creating the output file fail. Run then throws Error
    // instead of logging the failure and going on.
    settings_.outFolder = out_ / "missing";
    const std::string dict = Database("dict-lowercase.dct");
    EXPECT_THROW(engine_.Run({dict, dict}, view_), Error);
    ASSERT_FALSE(log_.lines.empty());
    EXPECT_EQ(log_.lines.back(),
              "Writing entries to \"" + OutputFilePath(out_ / "missing", dict) + "\"");
    // The six lines are the three opening lines plus the extracting, converting and writing lines
    // of the first file. No closing lines follow.
    EXPECT_EQ(log_.lines.size(), 6u);           // the second file is never started
    // The wait cursor is ended even though Run left by an exception.
    EXPECT_EQ(view_.events.back(), "default");  // the cursor is restored
}

TEST_F(ConversionRunTest, DictionaryWinsOverBibleAndEmptyTableNeedsNoFields) {
    const std::string both = Database("dict-and-bible.dct");
    const std::string empty = Database("dict-empty-no-topic.dct");
    // Each successful file logs six lines, so the first file fills indices 0 to 5. The second
    // file's block takes 6 to 8, leaving extracting at 9, converting at 10 and writing at 11.
    auto lines = Run({both, empty});
    EXPECT_EQ(lines[3], "Extracting entries from DICTIONARY.");
    EXPECT_EQ(lines[9], "Extracting entries from DICTIONARY.");
    EXPECT_EQ(lines[10], "Converting RTF to HTML...");
    EXPECT_EQ(lines[11], "Writing entries to \"" + Written(empty) + "\"");
    // A table with no rows writes only the two header lines, even though it lacks the Topic field.
    EXPECT_EQ(ReadFile(Written(empty)),
              "; Exported by tovra 1.2.1.15\r\n; Source: " + empty + "\r\n");
    const std::string text = ReadFile(Written(both));
    EXPECT_NE(text.find("$$ Aaron\r\n"), std::string::npos);
    // Only dictionary entries are written for the file that also holds a Bible table, so no Bible
    // text appears.
    EXPECT_EQ(text.find("Gen"), std::string::npos);
}

TEST_F(ConversionRunTest, DictionaryEntriesBecomePagesThatCarryForeignCharacters) {
    const std::string dict = Database("dictionary.dct");
    Run({dict});
    const std::string out = ReadFile(Written(dict));
    // Rows in stored order, duplicates kept, blank entries left out.
    const size_t adam1 = out.find(
        "$$ Adam\r\n<HTML><HEAD><TITLE>Adam</TITLE>\r\n</HEAD>\r\n<BODY>\r\n\r\n<p>The first man");
    const size_t aaron = out.find("$$ Aaron\r\n");
    const size_t adam2 = out.find("<p>Adam, a city");
    ASSERT_NE(aaron, std::string::npos);
    ASSERT_NE(adam1, std::string::npos);
    ASSERT_NE(adam2, std::string::npos);
    EXPECT_LT(aaron, adam1);
    EXPECT_LT(adam1, adam2);
    for (const char* blank : {"$$ Abaddon", "$$ Abel", "$$ Abiram"})
        EXPECT_EQ(out.find(blank), std::string::npos) << blank;
    // Names and texts carry characters outside Windows-1252 as references;
    // Windows-1252 characters stay single bytes.
    EXPECT_NE(out.find("$$ &#955;&#972;&#947;&#959;&#962;\r\n"), std::string::npos);
    EXPECT_NE(out.find("<p>&#1488;&#1464;&#1491;&#1464;&#1501; (<I>adam</I>)"), std::string::npos);
    // The literal is split so that the hex escape cannot absorb the following 'A', which is a hex
    // digit.
    EXPECT_NE(out.find("$$ \x93"
                       "Amen\x94\r\n"),
              std::string::npos);
    EXPECT_NE(out.find("<p>\xC9lie is the French form"), std::string::npos);
    // Split for the same reason: 'F' would otherwise become part of the escape before it.
    EXPECT_NE(out.find("<p>Abba \x97 \x93"
                       "Father\x94"),
              std::string::npos);
    EXPECT_NE(out.find("<p><B>&#913;</B> and <B>&#937;</B>&#8212;the first"), std::string::npos);
    // A NUL ends the stored text; font tags are gone (RemoveFonts is set).
    EXPECT_NE(out.find("<p>Text before a NUL character</p>"), std::string::npos);
    EXPECT_EQ(out.find("<FONT"), std::string::npos);
    EXPECT_EQ(out.find("\\par"), std::string::npos);
}

// A file converts to the same bytes whatever was converted before it in the
// run: the three-level list of the first file's entry does not become the
// list the second file's one-level list is matched against.
TEST_F(ConversionRunTest, AFileConvertsAsItDoesAloneWhateverCameBefore) {
    const std::string outline = Database("lists-three-levels.dct");
    const std::string steps = Database("lists-one-level.dct");
    // The one-level file is converted alone first, and its bytes become the reference for the
    // later run.
    Run({steps});
    const std::string alone = ReadFile(Written(steps));
    EXPECT_NE(alone.find("<OL>\r\n<LI value=1>one</LI>\r\n<LI value=1>two</LI>\r\n<LI "
                         "value=1>three</LI>\r\n</OL>"),
              std::string::npos)
        << alone;
    // Removed so that the later read can only see what the two-file run wrote.
    std::filesystem::remove(Written(steps));
    Run({outline, steps});
    EXPECT_EQ(ReadFile(Written(steps)), alone);
    EXPECT_NE(ReadFile(Written(outline)).find("<OL type=a>"), std::string::npos);
}

// Entries whose RTF could not be read to its end are converted as far as it
// could be read; the file's block says how many there were, after its
// writing line, and the file counts as converted.
TEST_F(ConversionRunTest, DamagedRtfIsConvertedAsFarAsItGoesAndReported) {
    const std::string dict = Database("damaged-rtf.dct");
    // The run's summary is checked along with its log: damaged RTF still counts the file as
    // converted, not failed.
    const TRunSummary summary = engine_.Run({dict}, view_);
    EXPECT_EQ(summary.failed, 0u);
    EXPECT_EQ(log_.lines,
              Concat({Block(dict),
                      {"Extracting entries from DICTIONARY.", "Converting RTF to HTML...",
                       "Writing entries to \"" + Written(dict) + "\"",
                       "WARNING: 3 entries hold damaged RTF; each was converted as far as it could "
                       "be read (first: "
                       "\"Aaron\")."},
                      closing_}));
    const std::string pages = ReadFile(Written(dict));
    EXPECT_NE(pages.find("<p>Father</p>"), std::string::npos);
    EXPECT_NE(pages.find("<p>A son of Adam.</p>"), std::string::npos);
    EXPECT_NE(pages.find("The first man,"), std::string::npos);
}

TEST_F(ConversionRunTest, FontTagsStayWhenTheOptionIsOff) {
    settings_.removeFonts = false;
    const std::string dict = Database("dict-lowercase.dct");
    Run({dict});
    EXPECT_NE(ReadFile(Written(dict)).find("<FONT"), std::string::npos);
}

// A SQLite dictionary of `entries` one-paragraph entries of about 1 KB each
// (a few MB of output, written in several pieces while it is read), then,
// when `blobAtEnd`, one whose definition is a blob, which ends the reading
// with an error.
std::string LargeDictionary(const TempFolder& folder, int entries, bool blobAtEnd) {
    // The rows are inserted with one SQL string inside BEGIN and COMMIT, so all of them land in a
    // single transaction. Each row holds about 1,000 'w' characters of RTF.
    const std::string path = folder / "large.dctx";
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    std::string sql = "CREATE TABLE Dictionary (Topic TEXT, Definition TEXT); BEGIN;";
    const std::string words(1000, 'w');
    for (int i = 0; i < entries; ++i)
        sql += "INSERT INTO Dictionary VALUES ('Entry " + std::to_string(i) + "', '{\\rtf1 Entry " +
               std::to_string(i) + " " + words + "\\par }');";
    // The blob x'00ff' is added as the last row's Definition, so reading fails only after every
    // text row has been read.
    if (blobAtEnd) sql += "INSERT INTO Dictionary VALUES ('Blob', x'00ff');";
    sql += "COMMIT;";
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    return path;
}

// Entries are written out while the module is read; a module whose reading
// fails after several pieces of its output were written leaves nothing in
// the output folder, and one that is read whole is written whole.
TEST_F(ConversionRunTest, ReadingThatFailsAfterOutputWasWrittenLeavesNothing) {
    TempFolder input;
    const std::string failing = LargeDictionary(input, 4000, true);
    const auto lines = Run({failing});
    ASSERT_GE(lines.size(), 2u);
    // rfind with position 0 is a starts-with test. The error is fourth from the end because the
    // three closing lines follow it.
    EXPECT_EQ(
        lines[lines.size() - 4].rfind("ERROR: \"The column 'Definition' of table 'Dictionary'", 0),
        0u)
        << lines[lines.size() - 4];
    // The pieces already written for the failing file must have been removed, leaving the folder
    // empty.
    EXPECT_TRUE(std::filesystem::is_empty(out_.path()));

    log_.lines.clear();
    TempFolder whole;
    const std::string complete = LargeDictionary(whole, 4000, false);
    Run({complete});
    const std::string text = ReadFile(Written(complete));
    // 4,000 entries of about 1,000 characters each must give more than 4,000,000 bytes, so the
    // output was written whole.
    EXPECT_GT(text.size(), 4000u * 1000u);
    EXPECT_NE(text.find("\r\n$$ Entry 0\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\n$$ Entry 3999\r\n"), std::string::npos);
    // The number of directory entries is the distance between the folder's iterator and the end
    // iterator. Exactly one output file is expected.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out_.path()), {}), 1);
}

// The output file cannot be made while a large module is converted: the run
// still ends at the writing line, after the whole conversion.
TEST_F(ConversionRunTest, MissingOutputFolderOfALargeModuleFailsAtTheWritingLine) {
    TempFolder input;
    const std::string dict = LargeDictionary(input, 3000, false);
    settings_.outFolder = out_ / "missing";
    EXPECT_THROW(engine_.Run({dict}, view_), Error);
    // The last three lines must be the large file's extracting, converting and writing lines. The
    // failure to create the file therefore comes after the whole conversion, not part way through
    // it.
    const std::vector<std::string> tail(log_.lines.end() - 3, log_.lines.end());
    EXPECT_EQ(tail, (std::vector<std::string>{
                        "Extracting entries from DICTIONARY.", "Converting RTF to HTML...",
                        "Writing entries to \"" + OutputFilePath(out_ / "missing", dict) + "\""}));
}

}  // namespace
}  // namespace tovra
