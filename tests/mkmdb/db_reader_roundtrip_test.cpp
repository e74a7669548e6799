// Databases written by the writer, read back through the project's own
// reader (db/access_reader.h) the way the converter reads them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "db/access_reader.h"
#include "platform/error.h"
#include "support/temp_folder.h"
#include "tools/mkmdb/jet_writer.h"

namespace tovra::mkmdb {
namespace {

// Each test writes a TDatabaseDef with WriteJetFile into the fixture's temporary folder and reads
// it back through TAccessConnection and TAccessTable.
class DbReaderRoundTrip : public ::testing::Test {
  protected:
    // The returned full path is what OpenConnection expects, so a test can write and open in one
    // expression.
    std::string Write(const TDatabaseDef& db, const std::string& name) {
        const std::string path = dir_ / name;
        WriteJetFile(db, path);
        return path;
    }

    // Open throws Error when it refuses the file, which the password test relies on.
    static void OpenConnection(TAccessConnection& c, const std::string& path) {
        c.SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path +
                              ";Persist Security Info=False");
        c.Open();
    }

    test_support::TempFolder dir_;
};

TEST_F(DbReaderRoundTrip, TablesRowsAndValuesAsTheConverterReadsThem) {
    // The memo grows past 150000 bytes, far more than a row or a page holds. The START and END
    // markers make a cut-off or reordered read fail the comparison.
    std::string longMemo = "{\\rtf1 START\\par\r\n";
    while (longMemo.size() < 150000)
        longMemo +=
            "In the beginning was the Word \xE2\x80\x94 and the Word was with God.\\par\r\n";
    longMemo += "END}";
    TDatabaseDef db;
    // Every value is given as a string, whatever the column type; the writer converts it.
    db.tables.push_back({"Details", {{"Version", TColumnType::LongInteger, 0, false}}, {{"3"}}});
    // Row two has text outside the single-byte range, and row three is null in every column.
    db.tables.push_back({"Topic Notes",
                         {{"Title", TColumnType::Text, 100, false},
                          {"Comments", TColumnType::Memo, 0, false},
                          {"Book ID", TColumnType::LongInteger, 0, false},
                          {"Chapter", TColumnType::Integer, 0, false},
                          {"Verse", TColumnType::Byte, 0, false}},
                         {
                             {"Faith", "line 1\r\nline 2\rline 3\nend", "1", "-2", "255"},
                             {"Caf\xC3\xA9 \xCE\xBB\xCF\x8C\xCE\xB3\xCE\xBF\xCF\x82",
                              "\xE2\x80\x9Cq\xE2\x80\x9D \xD7\xA9", "-7", "32767", "0"},
                             {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
                             {"Long", longMemo, "2147483647", "0", "1"},
                         }});
    const std::string path = Write(db, "reader.top");

    TAccessConnection connection;
    OpenConnection(connection, path);
    // The order of TableNames is not relied on, so both lists are sorted before they are compared.
    auto names = connection.TableNames();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Details", "Topic Notes"}));

    TAccessTable table(connection);
    table.Open("topic notes");  // letter case ignored
    struct TWant {
        std::string title, comments;
        int32_t book, chapter, verse;
    };
    // The memo comes back as single-byte text: each three-byte em dash E2 80 94 becomes the byte
    // 0x97, so the expected string is two bytes shorter per dash.
    std::string longAnsi = longMemo;
    for (size_t at; (at = longAnsi.find("\xE2\x80\x94")) != std::string::npos;)
        longAnsi.replace(at, 3, "\x97");
    const TWant want[] = {
        {"Faith", "line 1\r\nline 2\rline 3\nend", 1, -2, 255},
        {"Caf\xE9 &#955;&#972;&#947;&#959;&#962;", "\x93q\x94 \\u1513?", -7, 32767, 0},
        {"", "", 0, 0, 0},
        {"Long", longAnsi, 2147483647, 0, 1},
    };
    for (const auto& w : want) {
        // ASSERT stops the loop on a short table instead of reading past the end.
        ASSERT_FALSE(table.Eof());
        SCOPED_TRACE(w.title);
        EXPECT_EQ(table.FieldByName("Title").AsString(TUnmappableForm::CharacterReference),
                  w.title);
        EXPECT_EQ(table.FieldByName("Comments").AsString(), w.comments);
        EXPECT_EQ(table.FieldByName("Book ID").AsInteger(), w.book);
        // Field names, like table names, match regardless of letter case.
        EXPECT_EQ(table.FieldByName("chapter").AsInteger(), w.chapter);
        EXPECT_EQ(table.FieldByName("Verse").AsInteger(), w.verse);
        table.Next();
    }
    // Eof after exactly four Next calls proves the reader returns no extra rows.
    EXPECT_TRUE(table.Eof());
    table.Close();
    connection.Close();
}

TEST_F(DbReaderRoundTrip, PasswordProtectedFileIsRefusedWithPasswordInTheMessage) {
    TDatabaseDef db;
    // A password makes the writer produce a file the reader must refuse.
    db.password = "Selah-1611";
    db.tables.push_back({"Dictionary", {{"Topic", TColumnType::Text, 50, false}}, {{"Selah"}}});
    TAccessConnection connection;
    try {
        OpenConnection(connection, Write(db, "password.dct"));
        ADD_FAILURE() << "opened a password-protected database";
    } catch (const Error& e) {
        // Only the word "password" is required in the message, not its exact wording.
        EXPECT_NE(std::string(e.what()).find("password"), std::string::npos) << e.what();
    }
    // A failed Open leaves the connection closed.
    EXPECT_FALSE(connection.Connected());
}

}  // namespace
}  // namespace tovra::mkmdb
