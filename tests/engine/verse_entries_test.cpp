/*
 * Tests that ExtractEntries turns the tables of Bible, commentary and personal-note databases into
 * entries named by verse reference against a reference Bible module, and that
 * TConversionEngine::Run logs and writes them. The fixture opens a database by name, hands its
 * table names to ExtractEntries with the module `module_` and the recording log, and returns any
 * exception text, so a failing file compares as a string. Each test then checks the recorded log
 * lines, the entry names and their order, and entry texts split into lines by LinesOf.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/conversion_run.h"
#include "engine/extract_entries.h"
#include "engine/output_file.h"
#include "support/databases.h"
#include "support/entry_lines.h"
#include "support/kjv_module_fixture.h"
#include "support/recording_log.h"
#include "support/temp_folder.h"
#include "tools/mkmodule/module_builder.h"

namespace tovra {
namespace {

using test_support::LinesOf;

using test_support::Database;
using test_support::RecordingLog;
using test_support::TempFolder;

class VerseEntriesTest : public test_support::KjvModuleTest {
  protected:
    // Reads a database's entries as the run does; returns the error text, if any.
    std::string Extract(const std::string& file, EntryList& entries, ModuleKind& kind) {
        // The connection is opened before ExtractEntries runs, so the table and the table-name
        // list it receives both read from this database.
        TAccessConnection connection;
        TAccessTable table(connection);
        connection.SetConnectionString("Data Source=" + Database(file));
        connection.Open();
        // Only std::exception is caught; on a throw, `entries` and `kind` keep whatever
        // ExtractEntries had set before it failed.
        try {
            kind = ExtractEntries(table, connection.TableNames(), entries, module_, log_);
        } catch (const std::exception& e) {
            return e.what();
        }
        // An empty string means success, which is why the tests assert Extract(...) equals "".
        return "";
    }
    // Returns the first entry with that name, or nullptr if there is none; a Bible may hold one
    // name twice (Genesis 1:3 below), and later entries with that name are not reached.
    const Entry* Find(const EntryList& entries, const std::string& name) {
        for (const Entry& e : entries)
            if (e.name == name) return &e;
        return nullptr;
    }
    // Commentaries and notes give an entry for every verse of the reference Bible, most of them
    // blank, so this keeps the noted verses in entry order.
    static std::vector<std::string> NonBlankNames(const EntryList& entries) {
        std::vector<std::string> names;
        for (const Entry& e : entries)
            if (!IsBlankText(e.text)) names.push_back(e.name);
        return names;
    }

    // Shared by every call in a test, so tests that extract more than once clear `lines` first.
    RecordingLog log_;
};

// Bible rows keep their table order, and skipped rows are reported in one summary line that gives
// the count and the first skipped row.
TEST_F(VerseEntriesTest, BibleRowsAreNamedByReferenceInStoredOrder) {
    EntryList entries;
    ModuleKind kind = ModuleKind::Unknown;
    ASSERT_EQ(Extract("bible.bbl", entries, kind), "");
    EXPECT_EQ(kind, ModuleKind::Bible);
    EXPECT_EQ(log_.lines,
              (std::vector<std::string>{"Extracting entries from BIBLE.",
                                        "Skipped 3 rows that name no verse of the reference Bible "
                                        "(first: book NULL, chapter 1, verse 6)."}));
    std::vector<std::string> names;
    for (const Entry& e : entries) names.push_back(e.name);
    // Book IDs 0, 67 and NULL are skipped; numbers are printed as read.
    for (const auto& name : names) {
        EXPECT_EQ(name.find("Tobit"), std::string::npos);
        // Each kept name must start with "Genesis", "John" or "3 John"; the EXPECT_NE against
        // false keeps the three-way test in one expression.
        EXPECT_NE(name.rfind("Genesis", 0) == 0 || name.rfind("John", 0) == 0 ||
                      name.rfind("3 John", 0) == 0,
                  false)
            << name;
    }
    EXPECT_EQ(names.front(), "John 1:1");
    // Two rows for one verse give two entries; Bible rows are not merged.
    EXPECT_EQ(std::count(names.begin(), names.end(), "Genesis 1:3"), 2);
    // Chapter 0 with verse -1 still gives an entry here, named with the numbers exactly as stored.
    EXPECT_EQ(std::count(names.begin(), names.end(), "Genesis 0:-1"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "3 John 1:15"), 1);
    ASSERT_NE(Find(entries, "John 1:6"), nullptr);
    // A NULL Scripture field gives an entry with empty text rather than being skipped.
    EXPECT_TRUE(Find(entries, "John 1:6")->text.empty());  // NULL Scripture
    EXPECT_EQ(LinesOf(*Find(entries, "Genesis 1:2")),
              std::vector<std::string>{
                  "And the earth was without form, and void; and darkness {\\cf15\\i was} upon the "
                  "face of the deep. And the Spirit of God moved upon the face of the waters."});
}

TEST_F(VerseEntriesTest, BibleFieldsAreReadEvenForSkippedRows) {
    EntryList entries;
    ModuleKind kind = ModuleKind::Unknown;
    // A missing Verse column fails the whole file with the table's error text.
    EXPECT_EQ(Extract("bible-no-verse.bbl", entries, kind), "ADOTable1: Field 'Verse' not found");
    EntryList upper;
    // Column names in upper case are read the same as the usual ones; the third of the three
    // entries is Genesis 1:3.
    ASSERT_EQ(Extract("bible-uppercase.bbl", upper, kind), "");
    EXPECT_EQ(kind, ModuleKind::Bible);
    ASSERT_EQ(upper.Count(), 3u);
    EXPECT_EQ(upper.At(2).name, "Genesis 1:3");
}

// A commentary's book, chapter and verse notes, plus a VERSE NOTES table, are all merged into one
// entry per verse.
TEST_F(VerseEntriesTest, NotesFromAllTablesMergeInTableOrder) {
    EntryList entries;
    ModuleKind kind = ModuleKind::Unknown;
    ASSERT_EQ(Extract("commentary.cmt", entries, kind), "");
    EXPECT_EQ(kind, ModuleKind::Commentary);
    EXPECT_EQ(
        log_.lines,
        (std::vector<std::string>{
            "Extracting BOOK NOTES from COMMENTARY.", "Extracting CHAPTER NOTES from COMMENTARY.",
            "Extracting VERSE NOTES from COMMENTARY.", "Extracting entries from VERSE NOTES.",
            "Skipped 1 row that names no verse of the reference Bible "
            "(first: book NULL, chapter 1, verse 1)."}));
    // The layout has one entry per verse of the reference Bible, 31102 here, ending at Revelation
    // 22:21 whatever the notes cover.
    ASSERT_EQ(entries.Count(), 31102u);
    EXPECT_EQ(entries.At(31101).name, "Revelation 22:21");
    const std::vector<std::string> genesis11 = {
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fswiss "
        "Arial;}}{\\colortbl ;\\red0\\green0\\blue255;}",
        "\\pard\\f0\\fs24 {\\b Genesis}: the book of beginnings.\\par",
        "\\pard\\f1\\fs20 Book note on the first book; see {\\cf1 Gen 1:1}.\\par",
        "}",
        "\\par",
        "Chapter note on Genesis 1, in plain text: the six days of creation.",
        "\\par",
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fbidi SBL Hebrew;}}",
        "\\pard\\f0\\fs24 {\\b In the beginning} ({\\f1 "
        "\\u1489?\\u1456?\\u1468?\\u1512?\\u1461?\\u1488?\\u1513?\\u1460?\\u1473?\\u1497?\\u1514?})"
        ": verse note on Genesis 1:1, a whole RTF document.\\par",
        "}",
        "\\par",  // the NULL note still separates
        "A personal note on Genesis 1:1 kept in the commentary file.",  // appended without
                                                                        // separator
    };
    // Notes from the commentary's tables on one verse are joined by "\par" lines, and the note
    // from VERSE NOTES follows with no separator.
    EXPECT_EQ(LinesOf(entries.At(0)), genesis11);
    EXPECT_EQ(
        LinesOf(entries.At(2)),
        std::vector<std::string>{"Verses 3-5 in one plain-text note: light, and the first day."});
    // A NULL note on an empty verse adds nothing; a NULL Book ID is skipped.
    EXPECT_TRUE(Find(entries, "Genesis 2:1")->text.empty());
    // Only these four verses hold text; every other entry of the 31102 is blank.
    EXPECT_EQ(NonBlankNames(entries),
              (std::vector<std::string>{"Genesis 1:1", "Genesis 1:3", "Genesis 1:26", "John 1:1"}));
    // The long book note of John is whole, ahead of the chapter and verse notes.
    const Entry* john11 = Find(entries, "John 1:1");
    ASSERT_NE(john11, nullptr);
    EXPECT_EQ(LinesOf(*john11).front().rfind("{\\rtf1", 0), 0u);
    EXPECT_NE(LinesOf(*john11).back().find("\\'93In the beginning"), std::string::npos);
    EXPECT_NE(john11->text.find("END OF THE LONG NOTE.\\par}\r\n\\par\r\n{\\rtf1"),
              std::string::npos);
}

TEST_F(VerseEntriesTest, CommentaryOnlyGivesTheFullLayout) {
    EntryList entries;
    ModuleKind kind = ModuleKind::Unknown;
    ASSERT_EQ(Extract("commentary-only.cmt", entries, kind), "");
    // Even a file with a single notes table gives the full layout of 31102 entries.
    EXPECT_EQ(entries.Count(), 31102u);
    EXPECT_EQ(NonBlankNames(entries), (std::vector<std::string>{"John 3:16", "Revelation 22:21"}));
}

TEST_F(VerseEntriesTest, PersonalNotesUseVerseIdsWithinRange) {
    EntryList entries;
    ModuleKind kind = ModuleKind::Unknown;
    // Personal notes are placed by verse ID; ID 31103 is past the last of the 31102 verses and is
    // skipped.
    ASSERT_EQ(Extract("notes.not", entries, kind), "");
    EXPECT_EQ(log_.lines,
              (std::vector<std::string>{"Extracting entries from VERSE NOTES.",
                                        "Skipped 2 rows that name no verse of the reference Bible "
                                        "(first: verse ID 31103)."}));
    EXPECT_EQ(NonBlankNames(entries),
              (std::vector<std::string>{"Genesis 1:1", "John 3:16", "Revelation 22:21"}));
    EXPECT_EQ(
        LinesOf(*Find(entries, "John 3:16")),
        std::vector<std::string>{"John 3:16, plain text with \x93quotes\x94 and Greek: "
                                 "\\u7968?\\u947?\\u940?\\u960?\\u951?\\u963?\\u949?\\u957? "
                                 "\\u8001? \\u952?\\u949?\\u8056?\\u962? \\u964?\\u8056?\\u957? "
                                 "\\u954?\\u972?\\u963?\\u956?\\u959?\\u957?."});
}

// A chapter note on chapter 0 is a note on its book, also for the first
// book: it never lands under the last verse of the book before.
TEST_F(VerseEntriesTest, ChapterZeroLandsOnTheBooksFirstVerse) {
    EntryList entries;
    ModuleKind kind = ModuleKind::Unknown;
    // A chapter-0 note on Exodus lands on Exodus 1:1, and the one on Genesis on Genesis 1:1, not
    // on the verse before either.
    ASSERT_EQ(Extract("chapter0.cmt", entries, kind), "");
    EXPECT_EQ(NonBlankNames(entries), (std::vector<std::string>{"Genesis 1:1", "Exodus 1:1"}));
    EXPECT_EQ(LinesOf(*Find(entries, "Exodus 1:1")),
              std::vector<std::string>{"Chapter 0 of Exodus."});
    EXPECT_EQ(LinesOf(*Find(entries, "Genesis 1:1")),
              std::vector<std::string>{"Chapter 0 of Genesis."});
}

// Notes of commentaries (Access and SQLite) and of personal notes whose
// chapter or verse is 0 or NULL land on their book's or chapter's first
// verse, in table and row order after what the verse holds; notes that name
// no verse are skipped and counted. Each note of the modules says where it
// belongs, and every skipped one starts with "skip".
TEST_F(VerseEntriesTest, NotesWithoutChapterOrVerseLandOnTheirBookOrChapter) {
    // The Access and SQLite commentaries hold the same rows, so they share this log and these
    // placements.
    const std::vector<std::string> commentaryLog = {
        "Extracting BOOK NOTES from COMMENTARY.", "Extracting CHAPTER NOTES from COMMENTARY.",
        "Extracting VERSE NOTES from COMMENTARY.",
        "Skipped 11 rows that name no verse of the reference Bible (first: book 0)."};
    const std::vector<std::pair<std::string, std::vector<std::string>>> commentaryNotes = {
        {"Genesis 1:1",
         {"Genesis, chapter 0: on the book.", "\\par", "Genesis, chapter NULL: on the book."}},
        {"Exodus 1:1",
         {"Book note on Exodus.", "\\par", "Exodus, chapter 0: on the book.", "\\par",
          "Exodus 0:5: on the book.", "\\par", "Exodus NULL:NULL: on the book."}},
        {"Exodus 3:1",
         {"Exodus 3, a chapter note.", "\\par", "Exodus 3:0: on the chapter.", "\\par",
          "Exodus 3:NULL: on the chapter."}},
        {"Exodus 3:2", {"Exodus 3:2, a verse note."}},
    };
    // Each case names a database, its expected log lines and its noted verses with their text
    // lines, in entry order.
    const struct {
        const char* file;
        std::vector<std::string> log;
        std::vector<std::pair<std::string, std::vector<std::string>>>
            notes;  // every noted verse, in order
    } cases[] = {
        {"placement.cmt", commentaryLog, commentaryNotes},
        {"placement.cmtx", commentaryLog, commentaryNotes},
        {"placement.notx",
         {"Extracting entries from VERSE NOTES.",
          "Skipped 4 rows that name no verse of the reference Bible (first: book 2, chapter 3, "
          "verse 23)."},
         {{"Genesis 1:1", {"Genesis 0:0: on the book."}},
          {"Exodus 1:1",
           {"Exodus 1:1, a verse note.", "Exodus 0:1: on the book.",
            "Exodus NULL:7: on the book."}},
          {"Exodus 3:1", {"Exodus 3:0: on the chapter.", "Exodus 3:NULL: on the chapter."}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // `log_` persists across loop rounds, so it is cleared for each file.
        log_.lines.clear();
        EntryList entries;
        ModuleKind kind = ModuleKind::Unknown;
        ASSERT_EQ(Extract(c.file, entries, kind), "");
        EXPECT_EQ(kind, ModuleKind::Commentary);
        EXPECT_EQ(log_.lines, c.log);
        std::vector<std::pair<std::string, std::vector<std::string>>> notes;
        for (const Entry& e : entries)
            if (!IsBlankText(e.text)) notes.emplace_back(e.name, LinesOf(e));
        EXPECT_EQ(notes, c.notes);
    }
}

// Running two files in one run checks that each gets its own output file and that a verse with no
// note gets no heading.
TEST_F(VerseEntriesTest, RunWritesOnlyNotedVersesInVerseOrder) {
    TempFolder out;
    test_support::FixedSettings settings;
    settings.outFolder = out.path();
    TConversionEngine engine(settings, log_, module_);
    TRunView view;
    const std::string path = Database("commentary-only.cmt");
    const std::string chapter0 = Database("chapter0.cmt");
    engine.Run({chapter0, path}, view);
    // Index 5 follows the separator, file, opening and two extraction lines of the first file, so
    // the first file written is `chapter0`.
    EXPECT_EQ(log_.lines[5], "Writing entries to \"" + OutputFilePath(out.path(), chapter0) + "\"");
    const std::string text = test_support::ReadFile(OutputFilePath(out.path(), path));
    // Each written entry starts with a blank line and a "$$ name" heading, so finding both
    // headings and comparing positions checks verse order.
    const size_t john = text.find("\r\n\r\n$$ John 3:16\r\n");
    const size_t rev = text.find("\r\n\r\n$$ Revelation 22:21\r\n");
    ASSERT_NE(john, std::string::npos);
    ASSERT_NE(rev, std::string::npos);
    EXPECT_LT(john, rev);
    // Four '$' bytes are two headings, so only John 3:16 and Revelation 22:21 were written out of
    // the 31102 entries.
    EXPECT_EQ(std::count(text.begin(), text.end(), '$'), 4);
}

// The rows that name no verse are counted in one line after the tables; a
// Bible whose every row is skipped fails instead, while a Bible table
// without rows still gives its (empty) output file.
TEST_F(VerseEntriesTest, SkippedRowsAreCountedInOneLineAfterTheTables) {
    const std::string skipped = "that name no verse of the reference Bible";
    // `lines` holds the log between the three opening lines and the "Writing entries to" line;
    // `converted` says whether an output file must exist.
    const struct {
        const char* file;
        std::vector<std::string>
            lines;  // after the three opening lines, without "Writing entries to"
        bool converted;
        bool headerOnly = false;  // the output file holds the header lines alone
    } cases[] = {
        {"bible.bbl",
         {"Extracting entries from BIBLE.",
          "Skipped 3 rows " + skipped + " (first: book NULL, chapter 1, verse 6).",
          "Converting RTF to text..."},
         true},
        {"notes.not",
         {"Extracting entries from VERSE NOTES.",
          "Skipped 2 rows " + skipped + " (first: verse ID 31103).", "Converting RTF to HTML..."},
         true},
        {"mixed-names.cmtx",
         {"Extracting BOOK NOTES from COMMENTARY.", "Extracting BOOK NOTES from COMMENTARY.",
          "Extracting CHAPTER NOTES from COMMENTARY.", "Extracting VERSE NOTES from COMMENTARY.",
          "Skipped 1 row that names no verse of the reference Bible (first: book 67).",
          "Converting RTF to HTML..."},
         true},
        {"commentary-only.cmt",
         {"Extracting VERSE NOTES from COMMENTARY.", "Converting RTF to HTML..."},
         true},
        {"bible-empty.bbl",
         {"Extracting entries from BIBLE.", "Converting RTF to text..."},
         true,
         true},
        {"bible-no-book.bblx",
         {"Extracting entries from BIBLE.",
          "ERROR: \"No row of the table 'Bible' names a verse of the reference Bible (3 rows, "
          "first: book 0, "
          "chapter 1, verse 1): there is nothing to convert.\""},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TempFolder out;
        test_support::FixedSettings settings;
        settings.outFolder = out.path();
        TConversionEngine engine(settings, log_, module_);
        TRunView view;
        const std::string path = Database(c.file);
        engine.Run({path}, view);
        // Every run logs the separator, the file and the opening line first, and ends with a blank
        // line, a rule and "Done.", whether the file converted or failed.
        std::vector<std::string> expected = {"--------------", "Converting file: \"" + path + "\"",
                                             "Opening Database."};
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        // The "Writing entries to" line appears only when the file produced output.
        if (c.converted)
            expected.push_back("Writing entries to \"" + OutputFilePath(out.path(), path) + "\"");
        expected.insert(expected.end(), {"", "========================", "Done."});
        EXPECT_EQ(log_.lines, expected);
        EXPECT_EQ(std::filesystem::exists(OutputFilePath(out.path(), path)), c.converted);
        // An empty Bible table still writes a file, holding only the two header lines.
        if (c.headerOnly) {
            EXPECT_EQ(test_support::ReadFile(OutputFilePath(out.path(), path)),
                      "; Exported by tovra 1.2.1.15\r\n; Source: " + path + "\r\n");
        }
    }
}

// A reference Bible of Genesis and Exodus alone: rows of later books name
// no verse of it, Bible rows and notes alike, and are skipped instead of
// failing the file or landing on its last verse.
TEST_F(VerseEntriesTest, BooksTheReferenceBibleLacksAreSkipped) {
    // The KJV versification is cut to its first two books and built into a module file in a
    // temporary folder, giving a reference Bible that knows Genesis and Exodus alone.
    auto versification = mkmodule::ReadVersificationFile(std::string(TOVRA_SOURCE_DIR) +
                                                         "/data/kjv-versification.tsv");
    versification.books.resize(2);
    TempFolder folder;
    mkmodule::WriteModuleFile(folder / "two-books.lt5bible", mkmodule::BuildModule(versification));
    TLTBibleModule twoBooks(folder / "two-books.lt5bible");
    // Unlike Extract, this does not catch exceptions, so a throw fails the test; it also clears
    // the log before each file.
    const auto extract = [&](const std::string& file, EntryList& entries) {
        TAccessConnection connection;
        TAccessTable table(connection);
        connection.SetConnectionString("Data Source=" + Database(file));
        connection.Open();
        log_.lines.clear();
        ExtractEntries(table, connection.TableNames(), entries, &twoBooks, log_);
    };
    EntryList bible;
    extract("bible.bbl", bible);
    // One extraction line and one skip line: the John rows are counted as skipped, not reported as
    // an error.
    ASSERT_EQ(log_.lines.size(), 2u);
    EXPECT_EQ(log_.lines[1],
              "Skipped 10 rows that name no verse of the reference Bible "
              "(first: book 43, chapter 1, verse 1).");
    // Every kept entry is named after Genesis; no later book's row landed on a verse of the
    // two-book Bible.
    for (const Entry& e : bible) EXPECT_EQ(e.name.rfind("Genesis ", 0), 0u) << e.name;

    EntryList notes;
    extract("commentary.cmt", notes);
    // Notes on John are skipped as well, four of them, and only the Genesis notes remain.
    EXPECT_EQ(log_.lines.back(),
              "Skipped 4 rows that name no verse of the reference Bible (first: book 43).");
    EXPECT_EQ(NonBlankNames(notes),
              (std::vector<std::string>{"Genesis 1:1", "Genesis 1:3", "Genesis 1:26"}));
}

}  // namespace
}  // namespace tovra
