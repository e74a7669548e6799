// e-Sword 9+ modules (SQLite) through the whole conversion run: recognition,
// reading, the failures of bad files, and the same output as the Access
// module of the same content.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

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
using test_support::RecordingLog;
using test_support::TempFolder;

// Each test gets a new temporary output folder, and settings_ writes there unless a test points
// outFolder elsewhere.
class SqliteModulesTest : public test_support::KjvModuleTest {
  protected:
    SqliteModulesTest() { settings_.outFolder = out_.path(); }

    // Converts the files in one run; returns the log.
    std::vector<std::string> Run(const std::vector<std::string>& files) {
        // A new engine is built with the current settings_ on each call, so settings changed
        // between runs, as in the parity test, take effect on the next run.
        TConversionEngine engine(settings_, log_, module_);
        TRunView view;
        engine.Run(files, view);
        return log_.lines;
    }
    // The log lines of one file after its three opening lines, for a run of
    // that file alone.
    std::vector<std::string> LinesOf(const std::string& file) {
        // A log shorter than six lines cannot hold the three opening and three closing lines. The
        // test then fails, and the whole log is returned so the mismatch shows in the comparison.
        auto lines = Run({file});
        EXPECT_GE(lines.size(), 6u);
        if (lines.size() < 6) return lines;
        // Drops the three opening and the three closing lines and keeps only the file's own block.
        return std::vector<std::string>(lines.begin() + 3, lines.end() - 3);
    }
    // Always names the output inside out_, not in the current settings_.outFolder; tests that move
    // outFolder call OutputFilePath themselves.
    std::string Written(const std::string& input) const {
        return OutputFilePath(out_.path(), input);
    }

    TempFolder out_;
    test_support::FixedSettings settings_;
    RecordingLog log_;
};

// Log lines the engine prints before reading each kind of table.
const char kBookNotes[] = "Extracting BOOK NOTES from COMMENTARY.";
const char kChapterNotes[] = "Extracting CHAPTER NOTES from COMMENTARY.";
const char kVerseCommentary[] = "Extracting VERSE NOTES from COMMENTARY.";
const char kVerseNotes[] = "Extracting entries from VERSE NOTES.";
const char kUnknown[] = "FAILED: Unknown input module type. Unable to convert.";

// For example, SkippedRows("3 rows that name", "book NULL, chapter 1, verse 6") gives "Skipped 3
// rows that name no verse of the reference Bible (first: book NULL, chapter 1, verse 6).".
std::string SkippedRows(const std::string& counted, const std::string& first) {
    return "Skipped " + counted + " no verse of the reference Bible (first: " + first + ").";
}

// Output paths appear in double quotes in the "Writing entries to" line.
std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// A verse whose own "}" closes it early is converted as far as it goes, and
// the file's block says so.
TEST_F(SqliteModulesTest, ADamagedVerseIsReported) {
    const std::string bible = Database("damaged-verse.bblx");
    // The damage warning comes after the Writing line, so the file is still written.
    EXPECT_EQ(LinesOf(bible),
              (std::vector<std::string>{
                  "Extracting entries from BIBLE.", "Converting RTF to text...",
                  "Writing entries to " + Quoted(Written(bible)),
                  "WARNING: 1 entry holds damaged RTF; it was converted as far as it could be "
                  "read (\"Genesis 1:2\")."}));
    const std::string text = ReadFile(Written(bible));
    // Verse 2 keeps the text read before its early "}", and verse 3 starts whole, which shows the
    // damage does not spill into the next entry. Entries use "$$ " headings and CRLF line ends.
    EXPECT_NE(text.find("$$ Genesis 1:2\r\nAnd the earth was without form\r\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("$$ Genesis 1:3\r\nAnd God said"), std::string::npos);
}

// Each file alone: the lines between its opening lines and the closing ones,
// and whether it gives an output file.
TEST_F(SqliteModulesTest, EveryKindAndEveryBadFileGivesItsLines) {
    // converted decides both whether the Writing line is expected and whether an output file must
    // exist. afterWriting holds warnings that follow the Writing line.
    struct Case {
        const char* file;
        std::vector<std::string> lines;  // "@" stands for the file's path
        bool converted;
        std::vector<std::string> afterWriting = {};
    };
    const std::string html = "Converting RTF to HTML...";
    // The verse note of Genesis 1:26 lacks its closing brace.
    const std::vector<std::string> damagedNote = {
        "WARNING: 1 entry holds damaged RTF; it was converted as far as it could be read "
        "(\"Genesis 1:26\")."};
    const std::string malformed =
        "FAILED TO OPEN DATABASE: \"Cannot open the SQLite database '@': database disk "
        "image is malformed.\"";
    // Some of these cases fail only after extracting has begun: encrypted-blob logs its Extracting
    // line, then the error, and writes no file. In mixed-names, both generations' book-note tables
    // are read, so kBookNotes appears twice.
    const std::vector<Case> cases = {
        {"dictionary.dctx", {"Extracting entries from DICTIONARY.", html}, true},
        {"topics.topx", {"Extracting entries from TOPICS.", html}, true},
        {"bible.bblx",
         {"Extracting entries from BIBLE.",
          SkippedRows("3 rows that name", "book NULL, chapter 1, verse 6"),
          "Converting RTF to text..."},
         true},
        {"study.cmtx",
         {kBookNotes, kChapterNotes, kVerseCommentary,
          SkippedRows("1 row that names", "book NULL, chapter 1, verse 1"), html},
         true,
         damagedNote},
        {"study-esword10.cmtx",
         {kBookNotes, kChapterNotes, kVerseCommentary,
          SkippedRows("1 row that names", "book NULL, chapter 1, verse 1"), html},
         true,
         damagedNote},
        {"notes.notx",
         {kVerseNotes, SkippedRows("8 rows that name", "book 66, chapter 22, verse 22"), html},
         true},
        // Both generations' names in one file: every table is read.
        {"mixed-names.cmtx",
         {kBookNotes, kBookNotes, kChapterNotes, kVerseCommentary,
          SkippedRows("1 row that names", "book 67"), html},
         true},
        // Precedence: dictionary, then topics, then Bible, then notes.
        {"dict-topics-bible.dctx", {"Extracting entries from DICTIONARY.", html}, true},
        {"topics-bible.topx", {"Extracting entries from TOPICS.", html}, true},
        {"bible-notes.bblx", {"Extracting entries from BIBLE.", "Converting RTF to text..."}, true},
        {"unencrypted-details.dctx", {"Extracting entries from DICTIONARY.", html}, true},
        // Encrypted modules, by each of their signs.
        {"encrypted-license.bblx",
         {"FAILED TO OPEN DATABASE: \"The module '@' is encrypted and cannot be converted.\""},
         false},
        {"encrypted-details.dctx",
         {"FAILED TO OPEN DATABASE: \"The module '@' is encrypted and cannot be converted.\""},
         false},
        {"encrypted-blob.cmtx",
         {kVerseCommentary,
          "ERROR: \"The column 'Comments' of table 'Verses' holds binary data in row 1: the module "
          "is encrypted or damaged and cannot be converted.\""},
         false},
        // No known table: Access names, a view and lookalike names do not count.
        {"no-known-tables.cmtx",
         {kUnknown, "The file holds the tables: Details, Book Notes, VersesOld."},
         false},
        // Missing columns, reported by the field the reading asks for.
        {"bible-no-verse.bblx",
         {"Extracting entries from BIBLE.", "ERROR: \"ADOTable1: Field 'Verse' not found\""},
         false},
        {"dict-no-topic.dctx",
         {"Extracting entries from DICTIONARY.", "ERROR: \"ADOTable1: Field 'Topic' not found\""},
         false},
        {"notes-no-notes.notx",
         {kVerseNotes, "ERROR: \"ADOTable1: Field 'Notes' not found\""},
         false},
        {"verses-no-comments.cmtx",
         {kVerseCommentary, "ERROR: \"ADOTable1: Field 'Comments' not found\""},
         false},
        // Chapter 0 notes land on their book, the first book's too.
        {"chapter0.cmtx", {kChapterNotes, html}, true},
        // Damaged files: cut short, a bad header, a broken schema or table page
        // (found by the check of every page before any is read).
        {"truncated-header.bblx", {malformed}, false},
        {"truncated.bblx", {malformed}, false},
        {"malformed-schema.bblx", {malformed}, false},
        {"bad-page-size.bblx",
         {"FAILED TO OPEN DATABASE: \"Cannot open the SQLite database '@': file is not a "
          "database.\""},
         false},
        {"malformed-page.bblx", {malformed}, false},
        {"page-size-65536.bblx", {malformed}, false},
    };
    // SCOPED_TRACE puts the file name on every failure in this iteration. Only the first "@" of a
    // line is replaced with the database path.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = Database(c.file);
        std::vector<std::string> expected;
        for (std::string line : c.lines) {
            if (size_t at = line.find('@'); at != std::string::npos) line.replace(at, 1, path);
            expected.push_back(line);
        }
        if (c.converted) expected.push_back("Writing entries to " + Quoted(Written(path)));
        expected.insert(expected.end(), c.afterWriting.begin(), c.afterWriting.end());
        EXPECT_EQ(LinesOf(path), expected);
        // Every failing case must leave no output file behind.
        EXPECT_EQ(fs::exists(Written(path)), c.converted);
    }
}

TEST_F(SqliteModulesTest, AFailedFileDoesNotStopTheRun) {
    const std::string bad = Database("encrypted-blob.cmtx");
    const std::string good = Database("topics.topx");
    // One run over two files: the bad file's error must not stop the good file from being
    // converted.
    const auto lines = Run({bad, good});
    // 14 lines in all, with the separator between the files at index 5, the good file's Writing
    // line at 10 and "Done." last at 13.
    ASSERT_EQ(lines.size(), 14u);
    EXPECT_EQ(lines[5], "--------------");
    EXPECT_EQ(lines[10], "Writing entries to " + Quoted(Written(good)));
    EXPECT_EQ(lines[13], "Done.");
    EXPECT_FALSE(fs::exists(Written(bad)));
    EXPECT_TRUE(fs::exists(Written(good)));
}

// The output file without its "; Source:" line.
std::string WithoutSource(const std::string& text) {
    // Cuts from "; Source: " through the CRLF that ends that line; text without that line is
    // returned unchanged.
    const size_t start = text.find("; Source: ");
    if (start == std::string::npos) return text;
    return text.substr(0, start) + text.substr(text.find("\r\n", start) + 2);
}

// An Access module and a SQLite module with the same content, plus the removeFonts setting for
// both runs.
struct TParity {
    const char* access;
    const char* sqlite;
    bool removeFonts;
};

// gtest uses this overload to print the parameter in failure messages.
void PrintTo(const TParity& p, std::ostream* os) {
    *os << p.access << " / " << p.sqlite << (p.removeFonts ? "" : " (fonts kept)");
}

class SqliteParityTest : public SqliteModulesTest, public ::testing::WithParamInterface<TParity> {};

// The same content as an Access and as a SQLite module gives the same file.
TEST_P(SqliteParityTest, OutputEqualsTheAccessModules) {
    // removeFonts is set before both runs, so the two outputs are made with the same settings.
    const TParity& p = GetParam();
    settings_.removeFonts = p.removeFonts;
    // Each run writes into its own folder, and each output is then found with OutputFilePath on
    // that folder.
    TempFolder accessOut, sqliteOut;
    settings_.outFolder = accessOut.path();
    Run({Database(p.access)});
    settings_.outFolder = sqliteOut.path();
    Run({Database(p.sqlite)});
    const std::string fromAccess = ReadFile(OutputFilePath(accessOut.path(), Database(p.access)));
    const std::string fromSqlite = ReadFile(OutputFilePath(sqliteOut.path(), Database(p.sqlite)));
    // Guards against a vacuous comparison: the Access output must hold at least one entry.
    ASSERT_NE(fromAccess.find("\r\n$$ "), std::string::npos) << "no entries from " << p.access;
    EXPECT_EQ(WithoutSource(fromSqlite), WithoutSource(fromAccess));
    // The full texts must differ, so the Source line must really be there and must name each
    // input.
    EXPECT_NE(fromSqlite, fromAccess);  // the source lines name different files
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, SqliteParityTest,
    ::testing::Values(TParity{"dictionary.dct", "dictionary.dctx", true},
                      TParity{"dictionary.dct", "dictionary.dctx", false},
                      TParity{"characters.dct", "characters.dctx", true},
                      TParity{"topics.top", "topics.topx", true},
                      TParity{"bible.bbl", "bible.bblx", true},   // verses as text
                      TParity{"bible.bbl", "bible.bblx", false},  // verses as HTML
                      TParity{"study.cmt", "study.cmtx", true},
                      TParity{"study.cmt", "study-esword10.cmtx", true},
                      TParity{"placement.cmt", "placement.cmtx", true},
                      TParity{"notes.not", "notes.notx", true}),
    [](const ::testing::TestParamInfo<TParity>& info) {
        // Name from the SQLite file with each non-alphanumeric byte made "_", e.g.
        // "study-esword10.cmtx" gives "study_esword10_cmtx". The suffix keeps the two
        // dictionary.dctx and the two bible.bblx parameters apart.
        std::string name = info.param.sqlite;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name + (info.param.removeFonts ? "" : "_keeping_fonts");
    });

// Entries, in the order of the output file: "$$ " headings and the line after.
std::vector<std::pair<std::string, std::string>> Entries(const std::string& text) {
    // Each CRLF followed by "$$ " starts an entry. The name runs from after that 5-byte marker to
    // the next CRLF, and the paired value is the line after it. For example, "\r\n$$ Genesis
    // 1:1\r\nIn the beginning.\r\n" gives {"Genesis 1:1", "In the beginning."}. A heading at the
    // very start of the text, with no CRLF before it, is not found.
    std::vector<std::pair<std::string, std::string>> entries;
    for (size_t at = text.find("\r\n$$ "); at != std::string::npos;
         at = text.find("\r\n$$ ", at + 2)) {
        const size_t name = at + 5;
        const size_t nameEnd = text.find("\r\n", name);
        const size_t lineEnd = text.find("\r\n", nameEnd + 2);
        entries.emplace_back(text.substr(name, nameEnd - name),
                             text.substr(nameEnd + 2, lineEnd - nameEnd - 2));
    }
    return entries;
}

TEST_F(SqliteModulesTest, RowsComeInStoredOrder) {
    // The texts are lettered c, b, a, so these entries follow stored row order and not the order
    // of their contents.
    const std::vector<std::pair<std::string, std::string>> genesis = {
        {"Genesis 1:1", "c: first by rowid"},
        {"Genesis 1:2", "b: second by rowid"},
        {"Genesis 1:3", "a: third by rowid"}};
    Run({Database("rowid-order.bblx")});
    EXPECT_EQ(Entries(ReadFile(Written(Database("rowid-order.bblx")))), genesis);
    // A table without rowids must still give all three verses in a readable order.
    Run({Database("without-rowid.bblx")});
    const auto noRowid = Entries(ReadFile(Written(Database("without-rowid.bblx"))));
    ASSERT_EQ(noRowid.size(), 3u);
    EXPECT_EQ(noRowid[0].second, "In the beginning.");
    EXPECT_EQ(noRowid[2].first, "Genesis 1:3");
    Run({Database("hidden-rowid.dctx")});
    const auto hidden = Entries(ReadFile(Written(Database("hidden-rowid.dctx"))));
    ASSERT_EQ(hidden.size(), 3u);
    EXPECT_EQ(hidden[0].first, "Alpha");
    EXPECT_EQ(hidden[1].first, "Beta");
    EXPECT_EQ(hidden[2].first, "Gamma");
}

// Numbers stored in columns read as text come out as text: integers, reals, a whole real written
// as "2", 1e+300 and a value below the 32-bit range. A row with no usable name gives an empty
// heading.
TEST_F(SqliteModulesTest, NumbersInTextColumnsReadAsTheirText) {
    Run({Database("storage-classes.dctx")});
    const auto entries = Entries(ReadFile(Written(Database("storage-classes.dctx"))));
    std::vector<std::string> names;
    for (const auto& e : entries) names.push_back(e.first);
    EXPECT_EQ(names, (std::vector<std::string>{"Seven", "12", "Pi", "Tenth", "Whole real", "Huge",
                                               "Negative", ""}));
    const std::string text = ReadFile(Written(Database("storage-classes.dctx")));
    for (const char* body : {"<p>7</p>", "<p>3.25</p>", "<p>0.1</p>", "<p>2</p>", "<p>1e+300</p>",
                             "<p>-2147483649</p>"})
        EXPECT_NE(text.find(body), std::string::npos) << body;
}

// Each bad UTF-8 sequence turns into one or more U+FFFD characters, written as &#65533;. The test
// expects one for a stray byte or a cut-off sequence, two for the overlong slash and three for the
// encoded surrogate.
TEST_F(SqliteModulesTest, MalformedUtf8BecomesTheReplacementCharacter) {
    Run({Database("invalid-utf8.dctx")});
    const std::string text = ReadFile(Written(Database("invalid-utf8.dctx")));
    EXPECT_NE(text.find("$$ Stray &#65533; byte\r\n"), std::string::npos);
    EXPECT_NE(text.find("$$ Cut off &#65533;\r\n"), std::string::npos);
    EXPECT_NE(text.find("<p>An overlong slash &#65533;&#65533; and an encoded surrogate "
                        "&#65533;&#65533;&#65533;.</p>"),
              std::string::npos);
}

// Only the three notes whose verse exists in the reference Bible are written. None of the listed
// fragments from the skipped rows may appear anywhere in the output.
TEST_F(SqliteModulesTest, PersonalNotesSkipVersesTheReferenceBibleLacks) {
    Run({Database("notes.notx")});
    const std::string text = ReadFile(Written(Database("notes.notx")));
    std::vector<std::string> names;
    for (const auto& e : Entries(text)) names.push_back(e.first);
    EXPECT_EQ(names, (std::vector<std::string>{"Genesis 1:1", "John 3:16", "Revelation 22:21"}));
    for (const char* skipped :
         {"22:22", "Book 0", "Book 67", "31 verses", "chapter -1", "50 chapters", "3 John"})
        EXPECT_EQ(text.find(skipped), std::string::npos) << skipped;
}

// Which reader opens a file is decided by its first bytes, not its name.
TEST_F(SqliteModulesTest, TheFirstBytesChooseTheReader) {
    // SQLite content under Access extensions, and Access content under a SQLite extension, must
    // each be read by the reader that matches their bytes.
    TempFolder in;
    fs::copy_file(Database("bible.bblx"), in / "sqlite.bbl");
    fs::copy_file(Database("bible.bblx"), in / "sqlite.mdb");
    fs::copy_file(Database("bible.bbl"), in / "access.bblx");
    test_support::WriteFile(in / "text.bblx", "SQLite format 3");  // no NUL: not the header
    for (const char* name : {"sqlite.bbl", "sqlite.mdb", "access.bblx"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(
            LinesOf(in / name),
            (std::vector<std::string>{
                "Extracting entries from BIBLE.",
                SkippedRows("3 rows that name", "book NULL, chapter 1, verse 6"),
                "Converting RTF to text...", "Writing entries to " + Quoted(Written(in / name))}));
        // Outputs of the same content must be identical apart from the Source line, whatever the
        // extension.
        EXPECT_EQ(WithoutSource(ReadFile(Written(in / name))),
                  WithoutSource(ReadFile(Written(in / "sqlite.bbl"))));
    }
    EXPECT_EQ(LinesOf(in / "text.bblx"),
              std::vector<std::string>{"FAILED TO OPEN DATABASE: \"Unrecognized database "
                                       "format '" +
                                       in / "text.bblx" + "'.\""});
}

// A module being written by another program fails as locked instead of
// being read half-written; the reading never writes to the file or beside it.
TEST_F(SqliteModulesTest, LockedFileFailsAndInputsStayUntouched) {
    // The second connection holds an exclusive transaction during the conversion, so the reader
    // meets a locked database.
    TempFolder in;
    const std::string path = in / "locked.bblx";
    fs::copy_file(Database("bible.bblx"), path);
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &writer), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(writer, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(LinesOf(path), std::vector<std::string>{
                                 "FAILED TO OPEN DATABASE: \"Cannot open the SQLite database '" +
                                 path + "': database is locked.\""});
    // The lock is released before the second half, which reads the same file normally.
    sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(writer);
    EXPECT_FALSE(fs::exists(Written(path)));

    fs::copy_file(Database("study.cmtx"), in / "study.cmtx");
    const std::string before = ReadFile(path) + ReadFile(in / "study.cmtx");
    const auto modified = fs::last_write_time(path);
    Run({path, in / "study.cmtx"});
    EXPECT_TRUE(fs::exists(Written(path)));
    // After a successful run, both inputs keep their bytes and the locked file keeps its
    // modification time.
    EXPECT_EQ(ReadFile(path) + ReadFile(in / "study.cmtx"), before);
    EXPECT_EQ(fs::last_write_time(path), modified);
    std::vector<std::string> files;
    // Only the two inputs may be in the input folder: no journal or other file is created beside
    // them.
    for (const auto& entry : fs::directory_iterator(in.path()))
        files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"locked.bblx", "study.cmtx"}));
}

TEST_F(SqliteModulesTest, UnreadableFileFailsToOpen) {
    TempFolder in;
    const std::string path = in / "unreadable.bblx";
    fs::copy_file(Database("bible.bblx"), path);
    // Mode 0 removes every permission from the copy.
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    // A process that can still read the file cannot produce the permission failure, so the test is
    // skipped.
    if (::access(path.c_str(), R_OK) == 0) GTEST_SKIP() << "running with rights that read any file";
    EXPECT_EQ(LinesOf(path),
              std::vector<std::string>{"FAILED TO OPEN DATABASE: \"Could not open '" + path +
                                       "': Permission denied.\""});
}

}  // namespace
}  // namespace tovra
