/*
 * Tests the Access reader, which takes the file from the Data Source part of a connection string.
 * Opening reports each kind of failure with its own message and reason. An open connection lists
 * its tables, and a TAccessTable walks their rows field by field. Table and field names match in
 * any letter case, NULL values read as empty or 0, and closing the connection leaves the table at
 * end of file. A last test reads every fixture with file mapping off and on and requires identical
 * values.
 */
#include "db/access_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "db/database_backend.h"
#include "platform/error.h"
#include "support/databases.h"
#include "support/temp_folder.h"

namespace tovra {
namespace {

using test_support::Database;
using test_support::TempFolder;
using test_support::WriteFile;

// The path is wrapped in a full connection string, so the Data Source part sits between other
// parts.
std::string ConnectionFor(const std::string& path) {
    return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + ";Persist Security Info=False";
}

// Returns the text of a failed open, or an empty string when the open succeeds. A failure must
// also leave the connection disconnected.
std::string OpenError(const std::string& path) {
    TAccessConnection c;
    c.SetConnectionString(ConnectionFor(path));
    try {
        c.Open();
    } catch (const Error& e) {
        EXPECT_FALSE(c.Connected());
        return e.what();
    }
    return "";
}

TEST(AccessReaderTest, DataSourceIsTakenFromTheConnectionString) {
    // The path keeps its spaces up to the next ';'. The key matches in lower case too, and a
    // string without Data Source gives an empty path.
    EXPECT_EQ(DataSourceOf(ConnectionFor("/a b/c.dct")), "/a b/c.dct");
    EXPECT_EQ(DataSourceOf("data source=/x"), "/x");
    EXPECT_EQ(DataSourceOf("Provider=x"), "");
}

TEST(AccessReaderTest, OpenFailuresHaveClearMessagesAndTheirReason) {
    TempFolder dir;
    WriteFile(dir / "empty.dct", "");
    // A fifo covers a path that is neither a folder nor a regular file.
    ASSERT_EQ(::mkfifo((dir / "pipe.dct").c_str(), 0600), 0);
    struct Case {
        std::string path;
        std::string message;  // "@" stands for the path
        TOpenFailure reason;
    };
    // The password.dct named in the temporary folder does not exist, unlike the fixture of that
    // name below. An empty Data Source counts as NotFound. An empty file and a non-Access file
    // both give NotADatabase, while a truncated one gives Damaged.
    const std::vector<Case> cases = {
        {dir / "none.dct", "Could not find file '@'.", TOpenFailure::NotFound},
        {dir / "password.dct", "Could not find file '@'.", TOpenFailure::NotFound},
        {dir / "none/x.dct", "Could not find file '@'.", TOpenFailure::NotFound},
        {"", "The connection string names no Data Source.", TOpenFailure::NotFound},
        {dir.path(), "'@' is a folder, not a database file.", TOpenFailure::NotARegularFile},
        {dir / "pipe.dct", "'@' is not a regular file.", TOpenFailure::NotARegularFile},
        {dir / "empty.dct", "Unrecognized database format '@'.", TOpenFailure::NotADatabase},
        {Database("not-access.top"), "Unrecognized database format '@'.",
         TOpenFailure::NotADatabase},
        {Database("truncated.dct"),
         "Unrecognized database format '@': the file is truncated or damaged.",
         TOpenFailure::Damaged},
        {Database("password.dct"), "Not a valid password.", TOpenFailure::PasswordProtected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string expected = c.message;
        // Only the first '@' is replaced, which suffices since each message holds at most one.
        if (const size_t at = expected.find('@'); at != std::string::npos)
            expected.replace(at, 1, c.path);
        TAccessConnection connection;
        connection.SetConnectionString(ConnectionFor(c.path));
        try {
            connection.Open();
            ADD_FAILURE() << "opened";
        } catch (const TOpenError& e) {
            EXPECT_EQ(e.what(), expected);
            EXPECT_EQ(e.Reason(), c.reason);
            EXPECT_FALSE(connection.Connected());
        }
    }
    // The intact fixture opens, so the failures above come from their files.
    EXPECT_EQ(OpenError(Database("dictionary.dct")), "");
}

TEST(AccessReaderTest, TablesFieldsAndValues) {
    TAccessConnection c;
    TAccessTable t(c);
    c.SetConnectionString(ConnectionFor(Database("dictionary.dct")));
    c.Open();
    auto names = c.TableNames();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Details", "Dictionary"}));

    t.Open("DICTIONARY");  // letter case does not matter, for tables or fields
    ASSERT_FALSE(t.Eof());
    EXPECT_EQ(t.FieldByName("topic").AsString(), "Aaron");
    try {
        t.FieldByName("Word");
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "ADOTable1: Field 'Word' not found");
    }
    std::vector<std::string> topics;
    std::string abel = "not read";
    std::string alpha;
    while (!t.Eof()) {
        std::string topic = t.FieldByName("Topic").AsString(TUnmappableForm::CharacterReference);
        if (topic == "Abel") abel = t.FieldByName("Definition").AsString();
        if (topic == "Alpha and Omega") alpha = t.FieldByName("Definition").AsString();
        topics.push_back(topic);
        t.Next();
    }
    EXPECT_EQ(topics.size(), 16u);
    EXPECT_EQ(topics[1], "Adam");
    EXPECT_EQ(abel, "");  // NULL reads as empty
    EXPECT_NE(alpha.find("\\u-1238?"), std::string::npos);
    // Next past the last row throws rather than staying at Eof.
    EXPECT_THROW(t.Next(), Error);
    t.Close();
    t.Close();  // closing twice does nothing
    EXPECT_THROW(t.Open("Missing"), Error);
}

TEST(AccessReaderTest, IntegersNullsAndLongMemos) {
    TAccessConnection c;
    TAccessTable t(c);
    c.SetConnectionString(ConnectionFor(Database("commentary.cmt")));
    c.Open();
    t.Open("Book Notes");
    std::string longNote;
    while (!t.Eof()) {
        if (t.FieldByName("Book ID").AsInteger() == 43)
            longNote = t.FieldByName("Comments").AsString();
        t.Next();
    }
    // The 92098-byte memo is checked by its length, its start and its last 26 bytes, so a lost or
    // repeated piece would show.
    EXPECT_EQ(longNote.size(), 92098u);
    // rfind with 200 as the start position means the marker must begin within the first 200 or so
    // bytes.
    EXPECT_EQ(longNote.rfind("START OF THE LONG NOTE", 200) != std::string::npos, true);
    EXPECT_EQ(longNote.substr(longNote.size() - 26), "END OF THE LONG NOTE.\\par}");

    t.Open("Commentary");
    int nullBooks = 0;
    while (!t.Eof()) {
        if (t.FieldByName("Book ID").IsNull()) {
            ++nullBooks;
            // A NULL integer reads as 0, so only IsNull tells it from a stored 0.
            EXPECT_EQ(t.FieldByName("Book ID").AsInteger(), 0);
        }
        t.Next();
    }
    EXPECT_EQ(nullBooks, 1);
    c.Close();
    EXPECT_TRUE(t.Eof());  // closing the connection leaves the reader without rows
    c.Close();
}

// Every value of every table as text, in order, or the error a read gave.
std::vector<std::string> AllValues(const std::string& path) {
    // FindField returns null for fields a table lacks, so this one list serves every kind of
    // module.
    static const char* const kFields[] = {
        "Scripture",    "Definition",   "Comments",   "Notes",    "Topic",    "Title",
        "Description",  "Abbreviation", "Book",       "Chapter",  "Verse",    "Book ID",
        "ChapterBegin", "VerseBegin",   "ChapterEnd", "VerseEnd", "Verse ID", "Chapter ID",
        "Start Verse",  "End Verse",    "Version",    "Comments2"};
    std::vector<std::string> values;
    TAccessConnection c;
    TAccessTable t(c);
    c.SetConnectionString(ConnectionFor(path));
    try {
        c.Open();
        for (const std::string& name : c.TableNames()) {
            values.push_back("table " + name);
            t.Open(name);
            for (; !t.Eof(); t.Next()) {
                for (const char* field : kFields) {
                    if (const TAccessField* f = t.FindField(field)) values.push_back(f->AsString());
                }
            }
            t.Close();
        }
    } catch (const Error& e) {
        // The error ends the walk and is kept as a value. Two reads compare equal only if they
        // fail at the same point with the same message.
        values.push_back(std::string("error ") + e.what());
    }
    return values;
}

// Long values are read straight from a mapped file instead of through
// libmdb; a file read through libmdb's stream must give the same values,
// memos spread over several pages and pages holding several memos included.
TEST(AccessReaderTest, MappedAndStreamedFilesReadTheSame) {
    std::vector<std::string> paths;
    for (const char* name : {"bible.bbl", "commentary.cmt", "dictionary.dct", "topics.top",
                             "notes.not", "characters.dct", "chapter0.cmt"}) {
        paths.push_back(Database(name));
        // More than two values means rows were read, not just a table name, so the comparison
        // below cannot pass on an empty read.
        EXPECT_GT(AllValues(paths.back()).size(), 2u) << "nothing read from " << name;
    }
    // The fixtures include damaged files, which must fail in the same way.
    const std::filesystem::path fixtures = std::filesystem::path(TOVRA_SHARED_DIR) / "fixtures";
    // The extra fixtures are added only when the shared fixtures folder exists.
    if (std::filesystem::is_directory(fixtures)) {
        for (const auto& entry : std::filesystem::directory_iterator(fixtures)) {
            const std::string ext = entry.path().extension().string();
            if (ext == ".bbl" || ext == ".cmt" || ext == ".dct" || ext == ".top" || ext == ".not")
                paths.push_back(entry.path().string());
        }
    }
    for (const std::string& path : paths) {
        // Mapping is switched for each read and is left on after the loop.
        SetAccessFileMapping(false);
        const std::vector<std::string> streamed = AllValues(path);
        SetAccessFileMapping(true);
        const std::vector<std::string> mapped = AllValues(path);
        EXPECT_TRUE(mapped == streamed) << path;
    }
}

}  // namespace
}  // namespace tovra
