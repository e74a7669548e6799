// Hostile and damaged input: deep nesting, huge counts and parameters, long
// words, truncation at every byte. Each must end with a status and without
// unbounded time or memory.
#include <gtest/gtest.h>

#include <random>

#include "richtext/rtf/rtf_reader.h"
#include "support/rtf_recorder.h"

namespace tovra {
namespace {

// Totals gathered by Read: the run count, the bytes (or UTF-16 units), and the current and deepest
// table nesting seen through table events.
struct Counts {
    size_t runs = 0;
    size_t bytes = 0;
    int openTables = 0;
    int maxTables = 0;
};

// Reads the input with a fresh reader. With unicode set, wide runs are counted too, each UTF-16
// unit as one. The table handler counts start and end events and checks after each one that ends
// never outnumber starts.
TRDRTFStatus Read(const std::string& input, Counts& counts, bool unicode = false) {
    TRDRTFReader reader;
    reader.OnNewText = [&](TRDRTFReader&, std::string_view text, TRDRTFPosition) {
        ++counts.runs;
        counts.bytes += text.size();
    };
    if (unicode) {
        reader.OnNewUnicodeText = [&](TRDRTFReader&, std::u16string_view text, TRDRTFPosition) {
            ++counts.runs;
            counts.bytes += text.size();
        };
    }
    reader.OnTable = [&](TRDRTFReader&, TRDRTFTableEventKind kind) {
        if (kind == rdf_tbl_TableStart)
            counts.maxTables = std::max(counts.maxTables, ++counts.openTables);
        if (kind == rdf_tbl_TableEnd) --counts.openTables;
        EXPECT_GE(counts.openTables, 0);
    };
    return reader.ReadStream(input);
}

// kMaxGroupDepth nested groups are accepted, and the single "x" inside is read. One more opening
// brace has no state left to push and yields NoState.
TEST(RtfRobustnessTest, DeepNestingIsLimitedByTheStateStackNotTheCallStack) {
    const int depth = TRDRTFReader::kMaxGroupDepth;
    Counts counts;
    std::string input = std::string(depth, '{') + "\\b x" + std::string(depth, '}');
    EXPECT_EQ(Read(input, counts), TRDRTFStatus::Ok);
    EXPECT_EQ(counts.bytes, 1u);

    Counts deeper;
    EXPECT_EQ(Read(std::string(depth + 1, '{') + "x", deeper), TRDRTFStatus::NoState);
}

// A count of 2147483647 takes every remaining byte, the closing brace included, so the group stays
// unclosed. A negative count takes one byte, here the "}", which together with "x" makes 2 bytes
// of text.
TEST(RtfRobustnessTest, HugeBinaryCountsEndWithTheInput) {
    Counts counts;
    EXPECT_EQ(Read("{\\rtf1 \\bin2147483647 abc}", counts), TRDRTFStatus::UnclosedGroup);
    Counts negative;
    EXPECT_EQ(Read("{\\rtf1 \\bin-5 }x}", negative), TRDRTFStatus::Ok);  // takes one byte, at least
    EXPECT_EQ(negative.bytes, 2u);
}

// A control word a megabyte long is dropped, and the "x" after it is still read. A parameter of a
// million zeros is 0 and accepted, but a 1 followed by those zeros exceeds the 32-bit range and
// fails with Exception.
TEST(RtfRobustnessTest, LongKeywordsAndNumbers) {
    Counts word;
    EXPECT_EQ(Read("{\\rtf1 \\" + std::string(1 << 20, 'a') + " x}", word), TRDRTFStatus::Ok);
    EXPECT_EQ(word.bytes, 1u);
    Counts zeros;
    EXPECT_EQ(Read("{\\rtf1 \\fs" + std::string(1 << 20, '0') + " x}", zeros), TRDRTFStatus::Ok);
    Counts big;
    EXPECT_EQ(Read("{\\rtf1 \\fs1" + std::string(1 << 20, '0') + " x}", big),
              TRDRTFStatus::Exception);
}

TEST(RtfRobustnessTest, HugeUnicodeSkipEndsAtTheNextBrace) {
    Counts counts;
    EXPECT_EQ(
        Read("{\\rtf1\\uc2147483647 \\u65 " + std::string(100000, 'z') + "{}y}", counts, true),
        TRDRTFStatus::Ok);
    EXPECT_EQ(counts.bytes, 2u);  // the A and the y
}

// \itap2000000000 opens no more than kMaxTableLevel tables, and none are left open by the end of
// the read.
TEST(RtfRobustnessTest, TableNestingIsLimited) {
    Counts counts;
    EXPECT_EQ(Read("{\\rtf1\\intbl\\itap2000000000 a\\itap-7 b}", counts), TRDRTFStatus::Ok);
    EXPECT_EQ(counts.maxTables, TRDRTFReader::kMaxTableLevel);
    EXPECT_EQ(counts.openTables, 0);
}

// 50000 fonts are declared, each run selects one of them and then the undeclared \f123456, and
// 20000 styles each name an earlier one as their base. Each of the 50000 runs is one "x". Only the
// result is asserted; the input is sized so that lookups growing with the table size would show as
// slowness.
TEST(RtfRobustnessTest, ManyFontsAndReferencesStayLinear) {
    std::string input = "{\\rtf1{\\fonttbl";
    for (int i = 0; i < 50000; ++i) input += "{\\f" + std::to_string(i) + " F;}";
    input += "}";
    for (int i = 0; i < 50000; ++i) input += "\\f" + std::to_string(49999 - i) + "\\f123456 x";
    input += "{\\stylesheet";
    for (int i = 0; i < 20000; ++i)
        input += "{\\s" + std::to_string(i) + "\\sbasedon" + std::to_string(i / 2) + " S;}";
    input += "}}";
    Counts counts;
    EXPECT_EQ(Read(input, counts), TRDRTFStatus::Ok);
    EXPECT_EQ(counts.bytes, 50000u);
}

// An 8 MiB text is reported as one run. 200000 pairs of bold and plain letters flush at each
// switch, giving 400000 bytes in total.
TEST(RtfRobustnessTest, LongRunsAndManyFlushes) {
    Counts one;
    EXPECT_EQ(Read("{\\rtf1 " + std::string(8 << 20, 'x') + "}", one), TRDRTFStatus::Ok);
    EXPECT_EQ(one.runs, 1u);
    EXPECT_EQ(one.bytes, 8u << 20);
    std::string flips = "{\\rtf1 ";
    for (int i = 0; i < 200000; ++i) flips += "\\b a\\b0 b";
    Counts many;
    EXPECT_EQ(Read(flips + "}", many), TRDRTFStatus::Ok);
    EXPECT_EQ(many.bytes, 400000u);
}

// Every prefix of a document that touches fonts, colours, styles, lists, markers, fields, tables,
// pictures, pages, headers and hidden text must end with one of four statuses. Odd lengths attach
// the wide handler, so both text paths get cut.
TEST(RtfRobustnessTest, EveryTruncationEndsWithAStatus) {
    const std::string doc =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1 Symbol;}}"
        "{\\colortbl;\\red255\\green0\\blue0;}{\\stylesheet{\\s1\\sbasedon0 H;}}"
        "{\\*\\listtable{\\list\\listid1{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}{"
        "\\levelnumbers\\'01;}}}}"
        "{\\*\\listoverridetable{\\listoverride\\listid1{\\lfolevel\\listoverridestartat}\\ls1}}"
        "\\pard\\ls1\\b\\cf1 a\\'e9\\u8220?\\par{\\*\\pn\\pnlvlbody{\\pntxta .}}"
        "{\\field{\\*\\fldinst SYMBOL 183 \\\\f \"Symbol\" \\\\s 10}{\\fldrslt x}}"
        "\\trowd\\cellx100\\clcbpat1\\clshdng100\\cellx200\\intbl c\\cell d\\cell\\row"
        "{\\pict\\wmetafile8 0aff\\bin2 {}}\\page{\\header h}\\v hidden\\v0 end}";
    Counts full;
    ASSERT_EQ(Read(doc, full), TRDRTFStatus::Ok);
    // n stops below doc.size() because the full document was already checked above.
    for (size_t n = 0; n < doc.size(); ++n) {
        Counts counts;
        const TRDRTFStatus status = Read(doc.substr(0, n), counts, n % 2 == 1);
        EXPECT_TRUE(status == TRDRTFStatus::Ok || status == TRDRTFStatus::UnclosedGroup ||
                    status == TRDRTFStatus::Exception || status == TRDRTFStatus::EndAfterBackslash)
            << n << " gave " << int(status);
        // A failure ends reading at once; only a finished read closes tables.
        if (status == TRDRTFStatus::Ok || status == TRDRTFStatus::UnclosedGroup) {
            EXPECT_EQ(counts.openTables, 0) << n;
        }
    }
}

// The fixed seed 12345 makes the 2000 inputs, each of 1 to 60 tokens, the same on every run, so a
// failing input printed by the checks can be replayed.
TEST(RtfRobustnessTest, RandomTokenSoupEndsWithAStatus) {
    static const char* const kTokens[] = {"{",
                                          "}",
                                          "\\",
                                          "\\b",
                                          "\\par",
                                          "\\'",
                                          "\\'4",
                                          "\\bin",
                                          "\\bin3 ",
                                          "\\u",
                                          "\\u-1",
                                          "\\uc9",
                                          "\\*",
                                          "\\fonttbl",
                                          "\\f",
                                          "\\colortbl",
                                          ";",
                                          "\\stylesheet",
                                          "\\s",
                                          "\\listtable",
                                          "\\list",
                                          "\\listlevel",
                                          "\\leveltext",
                                          "\\listoverridetable",
                                          "\\listoverride",
                                          "\\lfolevel",
                                          "\\pn",
                                          "\\pntxta",
                                          "\\pnseclvl",
                                          "\\pnlvl",
                                          "\\field",
                                          "\\fldinst",
                                          "\\fldrslt",
                                          "SYMBOL 65 \\\\f \"A\" \\\\s 9",
                                          "\\trowd",
                                          "\\cellx",
                                          "\\cell",
                                          "\\row",
                                          "\\intbl",
                                          "\\itap",
                                          "\\nestcell",
                                          "\\v",
                                          "\\pict",
                                          "\\header",
                                          "\\page",
                                          "x",
                                          " ",
                                          "7",
                                          "-",
                                          "\n",
                                          "\\\n"};
    std::mt19937 rng(12345);
    for (int round = 0; round < 2000; ++round) {
        std::string input;
        int n = 1 + static_cast<int>(rng() % 60);
        for (int i = 0; i < n; ++i) input += kTokens[rng() % std::size(kTokens)];
        Counts counts;
        const TRDRTFStatus status = Read(input, counts, round % 2 == 0);
        // The check compares enumerator values, so it accepts every status declared up to and
        // including HandlerException.
        EXPECT_LE(status, TRDRTFStatus::HandlerException) << input;
        if (status == TRDRTFStatus::Ok || status == TRDRTFStatus::UnclosedGroup) {
            EXPECT_EQ(counts.openTables, 0) << input;
        }
    }
}

// 100000 \cellx words exceed kMaxRowCells, and the \pntxta text exceeds kMaxMarkerText. 200000
// groups are then opened and closed while the row and the marker are at their largest.
TEST(RtfRobustnessTest, GroupsInsideBigRowsAndMarkersStayLinear) {
    // Every open group keeps a copy of the formatting: rows with many cells
    // and long numbering texts must not make each group cost their size.
    std::string input = "{\\rtf1\\trowd";
    for (int i = 0; i < 100000; ++i) input += "\\cellx" + std::to_string(i + 1);
    input += "{\\pn{\\pntxta " + std::string(100000, '.') + "}}";
    for (int i = 0; i < 100000; ++i) input += "{}{\\trhdr}";
    input += "\\row}";
    TRDRTFReader reader;
    size_t cells = 0;
    size_t markerText = 0;
    // Cells are counted only at row end; the marker text length is taken at every table event
    // where a marker is set.
    reader.OnTable = [&](TRDRTFReader& r, TRDRTFTableEventKind kind) {
        if (kind == rdf_tbl_RowEnd) cells = r.State().RowProps->Cells.size();
        if (r.State().ParaProps.Marker) markerText = r.State().ParaProps.Marker->TextAfter.size();
    };
    EXPECT_EQ(reader.ReadStream(input), TRDRTFStatus::Ok);
    EXPECT_EQ(cells, TRDRTFReader::kMaxRowCells);
    EXPECT_EQ(markerText, TRDRTFReader::kMaxMarkerText);
}

// The inner \row sees the cell added and the \trhdr set inside the group. After the group closes,
// \cellx30 is appended after 10 and the second row is reported.
TEST(RtfRobustnessTest, RowsSharedWithSavedStatesAreCopiedBeforeAChange) {
    TRDRTFReader reader;
    std::vector<std::string> rows;
    reader.OnTable = [&](TRDRTFReader& r, TRDRTFTableEventKind kind) {
        if (kind != rdf_tbl_RowEnd) return;
        std::string row;
        for (const auto& cell : r.State().RowProps->Cells)
            row += std::to_string(cell.RightBoundary) + " ";
        rows.push_back(row + (r.State().RowProps->Heading ? "h" : "-"));
    };
    ASSERT_EQ(reader.ReadStream("{\\rtf1\\trowd\\cellx10{\\cellx20\\trhdr\\row}\\cellx30\\row}"),
              TRDRTFStatus::Ok);
    // The group's cell is gone after it closes, its heading flag stays.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], "10 20 h");
    EXPECT_EQ(rows[1], "10 30 h");
}

}  // namespace
}  // namespace tovra
