// The description format: escapes, joined and repeated strings, values and
// the errors that name the line.
#include "tools/mkmdb/description_parser.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

#include "platform/error.h"

namespace tovra::mkmdb {
namespace {

// The single value of a one-column table holding `value`.
std::optional<std::string> ValueOf(const std::string& value) {
    // The value becomes the only row of a one-column memo table, so each case exercises only the
    // value grammar. at() throws if the parser produced no table or row.
    const auto db = ParseDescription("table \"T\"\ncolumn \"C\" memo\nrow " + value + "\n");
    return db.tables.at(0).rows.at(0).at(0);
}

TEST(DescriptionParser, ValuesAndEscapes) {
    const struct {
        const char* source;
        std::optional<std::string> value;
    } cases[] = {
        {R"("plain")", "plain"},
        {R"("{\\rtf1\\ansi \\par}")", "{\\rtf1\\ansi \\par}"},
        {R"("say \"hi\"")", "say \"hi\""},
        {R"("a\r\nb\rc\nd\te")", "a\r\nb\rc\nd\te"},
        {R"("nul\0after")", std::string("nul\0after", 9)},
        {R"("\x41\xC3\xA9")", "A\xC3\xA9"},
        {R"("\u{3bb}\u{5D0}\u{201C}\u{1F600}")", "\xCE\xBB\xD7\x90\xE2\x80\x9C\xF0\x9F\x98\x80"},
        {"\"two\nlines\"", "two\nlines"},
        {"\"crlf file\r\nline\"", "crlf file\nline"},
        {R"("ab" * 3 + "c")", "abababc"},
        {R"("x" * 0 + "" + "y")", "y"},
        {"\"a\" +\n  \"b\" # comment\n", "ab"},
        {"NULL", std::nullopt},
        {"null", std::nullopt},
        {"-12", "-12"},
        {"1.5", "1.5"},
        {"true", "true"},
        {R"("# not a comment")", "# not a comment"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(ValueOf(c.source), c.value);
    }
}

// Leading spaces are ignored and type names match in any case (Memo). The Faith row's seven values
// continue onto the next line, autonumber follows the type, and text needs a length.
TEST(DescriptionParser, TablesColumnsAndRows) {
    const auto db = ParseDescription(
        "# header\n"
        "password \"Selah-1611\"\n"
        "table \"Topic Notes\"\n"
        "  column \"Title\" text 100\n"
        "  column \"Comments\" Memo\n"
        "  column \"ID\" long autonumber\n"
        "  column \"N\" integer\n  column \"B\" byte\n  column \"F\" boolean\n  column \"D\" "
        "double\n"
        "  row \"Faith\"\n    \"text\" 1 2 3 true 1.5\n"
        "  row \"Love\" NULL 2 NULL NULL false NULL\n"
        "table \"dictionary\"\n  column \"topic\" text 1\n");
    EXPECT_EQ(db.password, "Selah-1611");
    ASSERT_EQ(db.tables.size(), 2u);
    const auto& t = db.tables[0];
    EXPECT_EQ(t.name, "Topic Notes");
    ASSERT_EQ(t.columns.size(), 7u);
    EXPECT_EQ(t.columns[0].type, TColumnType::Text);
    EXPECT_EQ(t.columns[0].length, 100);
    EXPECT_EQ(t.columns[1].type, TColumnType::Memo);
    EXPECT_EQ(t.columns[2].type, TColumnType::LongInteger);
    EXPECT_TRUE(t.columns[2].autoNumber);
    EXPECT_EQ(t.columns[3].type, TColumnType::Integer);
    EXPECT_EQ(t.columns[4].type, TColumnType::Byte);
    EXPECT_EQ(t.columns[5].type, TColumnType::Boolean);
    EXPECT_EQ(t.columns[6].type, TColumnType::Double);
    ASSERT_EQ(t.rows.size(), 2u);
    // Column 6 is the double column; its value keeps the source text "1.5" unconverted.
    EXPECT_EQ(t.rows[0][6], "1.5");
    // NULL in the memo column Comments gives nullopt, not an empty string.
    EXPECT_EQ(t.rows[1][1], std::nullopt);
    EXPECT_EQ(db.tables[1].name, "dictionary");
    // A table declared with columns but no row is kept, with an empty row list.
    EXPECT_TRUE(db.tables[1].rows.empty());
}

// sql statements in either letter case go to db.sql in source order, with tables between them.
// Escapes inside the quotes resolve as they do in values.
TEST(DescriptionParser, SqlStatementsAreKeptInOrder) {
    const auto db = ParseDescription(
        "sql \"CREATE TABLE t (a)\"\n"
        "table \"T\"\n  column \"C\" memo\n  row \"x\"\n"
        "SQL \"INSERT INTO t VALUES ('say \\\"hi\\\"')\"\n");
    EXPECT_EQ(db.sql, (std::vector<std::string>{"CREATE TABLE t (a)",
                                                "INSERT INTO t VALUES ('say \"hi\"')"}));
    ASSERT_EQ(db.tables.size(), 1u);
    EXPECT_EQ(db.tables[0].rows.size(), 1u);
}

// Binary values and where the parser marks them; a string expression
// that holds no binary piece stays text.
TEST(DescriptionParser, BinaryValuesAreMarked) {
    // The zlib output is computed once and reused as the expected value of the cases below. It
    // must begin with the two bytes of a zlib stream header.
    const std::string stream = [] {
        const auto db =
            ParseDescription("table \"T\"\ncolumn \"C\" memo\nrow zlib(\"ab\" * 2 + \"c\")\n");
        return *db.tables.at(0).rows.at(0).at(0);
    }();
    ASSERT_GE(stream.size(), 2u);
    EXPECT_EQ(stream.substr(0, 2), "\x78\x9C");
    // x"..." takes hex digits in either case and skips spaces, and x"" is an empty blob. Joining
    // text with a binary piece marks the whole value. zlib("abab" + "c") equals zlib("ab" * 2 +
    // "c") because the argument is evaluated first. The word zlib inside quotes stays text.
    const struct {
        const char* source;
        std::string value;
        bool blob;
    } cases[] = {
        {R"(x"789c 00FF")", std::string("\x78\x9C\0\xFF", 4), true},
        {R"(x"")", "", true},
        {R"(x"01" * 3 + "a")",
         "\x01\x01\x01"
         "a",
         true},
        {R"("a" + x"00")", std::string("a\0", 2), true},
        {R"(zlib("ab" * 2 + "c"))", stream, true},
        {R"(x"0000" + zlib("abab" + "c"))", std::string(2, '\0') + stream, true},
        {R"("x" + "zlib")", "xzlib", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        // The row-less table A comes first, so the tested cell is table 1, row 1, column 1. Row 1
        // "x" of table T is plain text and must not be marked.
        const auto db = ParseDescription(
            std::string("table \"A\"\ncolumn \"A\" memo\n") +
            "table \"T\"\ncolumn \"N\" long\ncolumn \"C\" memo\nrow 1 \"x\"\nrow 2 " + c.source +
            "\n");
        EXPECT_EQ(db.tables.at(1).rows.at(1).at(1), c.value);
        // db.blobs holds a (table, row, column) triple for each binary value; only the tested cell
        // may appear.
        const std::set<std::tuple<size_t, size_t, size_t>> blobs =
            c.blob ? std::set<std::tuple<size_t, size_t, size_t>>{{1, 1, 1}}
                   : std::set<std::tuple<size_t, size_t, size_t>>{};
        EXPECT_EQ(db.blobs, blobs);
    }
}

// The encoding name matches in any letter case and is stored in SQLite's spelling, so "utf-16LE"
// becomes "UTF-16le". With no encoding line it stays empty.
TEST(DescriptionParser, TheEncodingIsOneOfSqlites) {
    EXPECT_EQ(ParseDescription("").encoding, "");
    EXPECT_EQ(ParseDescription("encoding \"utf-16LE\"").encoding, "UTF-16le");
    EXPECT_EQ(ParseDescription("ENCODING \"UTF-16be\"").encoding, "UTF-16be");
    EXPECT_EQ(ParseDescription("encoding \"UTF-8\"").encoding, "UTF-8");
}

// Lines count from 1, and a value-count error names the row's line. An unclosed string names the
// line where it opened. "ab" * 999999999 * 9 is checked only for its line, while "abc" *
// 999999999, about 3 GB, must name the 1 GB limit. zlib( and + accept only strings.
TEST(DescriptionParser, ErrorsNameTheLine) {
    const struct {
        const char* source;
        const char* message;
    } cases[] = {
        {"table \"T\"\ncolumn \"C\" currency\n", "line 2: unknown column type \"currency\""},
        {"table \"T\"\ncolumn \"C\" text\nrow \"a\"\n", "line 2: text column \"C\" needs a length"},
        {"table \"T\"\ncolumn \"C\" memo\ncolumn \"D\" memo\nrow \"a\"\n",
         "line 4: row has 1 values, table \"T\" has 2 columns"},
        {"table \"T\"\ncolumn \"C\" memo\nrow \"a\" \"b\"\n", "line 3: row has more values"},
        {"table \"T\"\ncolumn \"C\" memo\nrow \"a\\q\"\n", "line 3: unknown escape \\q"},
        {"table \"T\"\ncolumn \"C\" memo\nrow \"open\n\n", "line 3: string not closed"},
        {"column \"C\" memo\n", "line 1: column before any table"},
        {"table \"T\"\nrow \"a\"\n", "line 2: row before any column"},
        {"table \"T\"\ncolumn \"C\" memo\nrow \"a\"\ncolumn \"D\" memo\n",
         "line 4: column after the first row"},
        {"tabel \"T\"\n", "line 1: unknown keyword"},
        {"table \"T\"\ncolumn \"C\" memo\nrow \"\\u{D800}\"\n", "not a Unicode scalar value"},
        {"table \"T\"\ncolumn \"C\" memo\nrow \"\\x4\"\n", "\\x needs two hex digits"},
        {"table \"T\"\ncolumn \"C\" memo\nrow \"a\" * \"b\"\n", "expected a repeat count"},
        {"table \"T\"\ncolumn \"C\" memo\nrow \"ab\" * 999999999 * 9\n", "line 3"},
        {"table \"T\"\ncolumn \"C\" memo\nrow \"abc\" * 999999999\n", "value longer than 1 GB"},
        {"table \"T\"\ncolumn \"C\" memo\nrow @\n", "line 3: unexpected character '@'"},
        {"table \"T\"\nsql CREATE\n", "line 2: expected a quoted name after sql"},
        {"\nencoding \"UTF-32\"\n", "line 2: unknown encoding \"UTF-32\""},
        {"table \"T\"\ncolumn \"C\" memo\nrow x\"7\"\n",
         "line 3: x\"...\" needs an even number of hex digits"},
        {"table \"T\"\ncolumn \"C\" memo\nrow x\"7g\"\n",
         "line 3: x\"...\" holds 'g', not a hex digit"},
        {"table \"T\"\ncolumn \"C\" memo\nrow x 1\n", "line 3: expected the hex digits"},
        {"table \"T\"\ncolumn \"C\" memo\nrow zlib \"a\"\n", "line 3: expected ( after zlib"},
        {"table \"T\"\ncolumn \"C\" memo\nrow zlib(\"a\"\n",
         "line 3: expected ) after the text of zlib("},
        {"table \"T\"\ncolumn \"C\" memo\nrow zlib(x\"00\")\n", "line 3: expected a string"},
        {"table \"T\"\ncolumn \"C\" memo\nrow \"a\" + 1\n", "line 3: expected a string"},
    };
    // Messages are matched as substrings, so a case may name only part of one. A parse that
    // returns counts as a failure.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        try {
            ParseDescription(c.source);
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace tovra::mkmdb
