// RTF tables into table items: the grid built from cell boundaries, merges,
// nested tables, content outside rows, and the derived table properties.
#include "richtext/loading/rtf_table_builder.h"

#include <gtest/gtest.h>

#include <string>

#include "support/document_description.h"
#include "support/rtf_loading.h"

namespace tovra {
namespace {

using test_support::DescribeDoc;
using test_support::InDocument;
using test_support::LoadedDoc;

// Every table of the document, nested ones included, is well-formed.
void ExpectWellFormedTables(const TCustomRDData& doc) {
    // Only the items of this level are walked. Tables inside cells are reached by recursing into
    // each cell's own data, so a nested table is checked with that cell as its expected parent.
    for (int i = 0; i < doc.ItemCount(); ++i) {
        // Every item that is not a table is skipped; only tables carry a grid and invariants to
        // check.
        if (doc.GetItem(i).StyleNo != rdkTable) continue;
        const auto& table = static_cast<const TRDTableItemInfo&>(doc.GetItem(i));
        std::string problem;
        EXPECT_TRUE(table.CheckInvariants(&problem)) << problem;
        // A top-level table must point back at the document, and a nested one at the cell holding
        // it, because the recursion passes the cell as `doc`.
        EXPECT_EQ(table.ParentData, &doc);
        for (int r = 0; r < table.RowCount(); ++r) {
            for (int c = 0; c < table.ColCount(); ++c) {
                // Cell gives null for grid slots covered by a merge, which descriptions show as
                // "-". Only the slot that owns a span holds content, so a null slot is skipped
                // rather than failed.
                if (const TRDTableCellData* cell = table.Cell(r, c)) {
                    // An existing cell is never empty. EmptyCellHoldsAnEmptyItem shows that a cell
                    // with no text still gets one empty text item.
                    EXPECT_GT(cell->ItemCount(), 0) << r << "," << c;
                    ExpectWellFormedTables(*cell);
                }
            }
        }
    }
}

// The item is cast without checking StyleNo, so callers must already know that `index` is a table,
// for example after the description began with "T[".
const TRDTableItemInfo& TableAt(const TCustomRDData& doc, int index) {
    return static_cast<const TRDTableItemInfo&>(doc.GetItem(index));
}

// `body` is wrapped by InDocument before loading; `items` is the expected DescribeDoc output. In
// it, top-level items are joined by " ; ", cells by " | ", rows by " / ", items inside a cell by
// ", ", and "{RxC}" marks a span.
struct TableCase {
    const char* name;
    const char* body;
    const char* items;
};

class TableGrid : public ::testing::TestWithParam<TableCase> {};

// Each case must load without error, produce exactly the expected description and leave every
// table well-formed.
TEST_P(TableGrid, BuildsGrid) {
    const TableCase& c = GetParam();
    LoadedDoc d;
    EXPECT_EQ(d.Load(InDocument(c.body)), TRDRTFLoadResult::Ok);
    EXPECT_EQ(DescribeDoc(d.doc), c.items);
    ExpectWellFormedTables(d.doc);
}

// In the split case the boundaries are 1440, 1442 and 2880, giving three columns. Row one is a in
// column 0 with b spanning columns 1–2. Row two is c spanning columns 0–1 with d in column 2. At
// 1441 the one-twip gap is absorbed and both rows keep two columns.
const TableCase kTableCases[] = {
    {"TwoRowsWithSameBoundaries",
     "\\trowd\\cellx1440\\cellx2880\\intbl a\\cell b\\cell\\row"
     "\\trowd\\cellx1440\\cellx2880\\intbl c\\cell d\\cell\\row\\pard e\\par",
     "T[S6P0 a | S6P0 b / S6P0 c | S6P0 d]P0 ; S6P0 e"},
    {"BoundariesOneTwipApartShareAColumn",
     "\\trowd\\cellx1440\\cellx2880\\intbl a\\cell b\\cell\\row"
     "\\trowd\\cellx1441\\cellx2880\\intbl c\\cell d\\cell\\row\\pard e\\par",
     "T[S6P0 a | S6P0 b / S6P0 c | S6P0 d]P0 ; S6P0 e"},
    {"BoundariesTwoTwipsApartSplitAColumn",
     "\\trowd\\cellx1440\\cellx2880\\intbl a\\cell b\\cell\\row"
     "\\trowd\\cellx1442\\cellx2880\\intbl c\\cell d\\cell\\row\\pard e\\par",
     "T[S6P0 a | S6P0 b {1x2} | - / S6P0 c {1x2} | - | S6P0 d]P0 ; S6P0 e"},
    {"LaterBoundaryAddsAColumnAtTheEnd",
     "\\trowd\\cellx1440\\intbl a\\cell\\row"
     "\\trowd\\cellx1440\\cellx2880\\intbl c\\cell d\\cell\\row",
     "T[S6P0 a | S0P0  / S6P0 c | S6P0 d]P0"},
    {"ShorterRowEndsInEmptiedCells",
     "\\trowd\\cellx1440\\cellx2880\\intbl a\\cell b\\cell\\row"
     "\\trowd\\cellx1440\\intbl c\\cell\\row",
     "T[S6P0 a | S6P0 b / S6P0 c | S0P0 ]P0"},
    {"RowStartingFurtherLeftAddsAColumnInFront",
     "\\trowd\\cellx1440\\intbl a\\cell\\row"
     "\\trowd\\trleft-720\\cellx1440\\intbl c\\cell\\row",
     "T[S0P0  | S6P0 a / S6P0 c {1x2} | -]P0"},
    {"VerticalMergeSpansTwoRows",
     "\\trowd\\clvmgf\\cellx1440\\cellx2880\\intbl a\\cell b\\cell\\row"
     "\\trowd\\clvmrg\\cellx1440\\cellx2880\\intbl\\cell d\\cell\\row\\pard e\\par",
     "T[S6P0 a {2x1} | S6P0 b / - | S6P0 d]P0 ; S6P0 e"},
    {"VerticalMergeUnderWiderCellTakesTheRow",
     "\\trowd\\clvmgf\\cellx2880\\intbl a\\cell\\row"
     "\\trowd\\cellx1440\\clvmrg\\cellx2880\\intbl b\\cell c\\cell\\row",
     "T[S6P0 a, S6P0 b, S6P0 c {2x2} | - / - | -]P0"},
    {"HorizontalMergeSpansTwoColumns",
     "\\trowd\\clmgf\\cellx1440\\clmrg\\cellx2880\\intbl a\\cell\\cell\\row\\pard e\\par",
     "T[S6P0 a {1x2} | -]P0 ; S6P0 e"},
    {"MergedCellContentIsKept",
     "\\trowd\\clmgf\\cellx1440\\clmrg\\cellx2880\\intbl a\\cell b\\cell\\row",
     "T[S6P0 a, S6P0 b {1x2} | -]P0"},
    {"TextAfterLastCellWithoutRowFollowsTable",
     "\\trowd\\cellx1440\\intbl a\\cell\\row\\intbl b\\cell\\pard c\\par",
     "T[S6P0 a]P0 ; S6P0 b ; S6P0 c"},
    {"TableWithoutRowEndGivesNoTable", "\\trowd\\cellx1440\\intbl a\\cell\\pard c\\par",
     "S6P0 a ; S6P0 c"},
    {"EveryUnfinishedCellIsKept",
     "\\trowd\\cellx1440\\cellx2880\\intbl a\\cell b\\cell\\pard c\\par",
     "S6P0 a ; S6P0 b ; S6P0 c"},
    {"CellBeyondTheRowDefinitionJoinsLastCell",
     "\\trowd\\cellx1440\\intbl a\\cell b\\cell\\row\\pard c\\par", "T[S6P0 a, S6P0 b]P0 ; S6P0 c"},
    {"RowWithoutCellDefinitionsKeepsContentAfterTable", "\\intbl a\\cell b\\cell\\row\\pard c\\par",
     "S6P0 a ; S6P0 b ; S6P0 c"},
    {"EmptyCellHoldsAnEmptyItem", "\\trowd\\cellx1440\\cellx2880\\intbl\\cell b\\cell\\row",
     "T[S6P0  | S6P0 b]P0"},
    {"ParagraphsInsideACell", "\\trowd\\cellx1440\\intbl a\\par b{\\b c}\\cell\\row",
     "T[S6P0 a, S6P0 b, +S7P0 c]P0"},
    {"CentredRowCentresTable", "\\trowd\\trqc\\cellx1440\\intbl a\\cell\\row", "T[S6P0 a]P1"},
    {"ItemAfterTableStartsParagraph", "\\trowd\\cellx1440\\intbl a\\cell\\row\\pard{\\b b}",
     "T[S6P0 a]P0 ; S7P0 b"},
    {"NestedTable",
     "\\trowd\\cellx3000\\pard\\intbl\\itap1 A\\par\\pard\\intbl\\itap2 x\\nestcell"
     "{\\*\\nesttableprops\\trowd\\cellx1000\\nestrow}{\\nonesttables\\par}"
     "\\pard\\intbl\\itap1 B\\cell\\row\\pard after\\par",
     "T[S6P0 A, T[S6P0 x]P0, S6P0 B]P0 ; S6P0 after"},
    {"RowEndOutsideTableIgnored", "a\\row b", "S6P0 ab"},
    {"TableOpenAtEndOfDocumentIsClosed", "\\trowd\\cellx1440\\intbl a\\cell\\row", "T[S6P0 a]P0"},
};

// Each case's name becomes the test name, so names must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Load, TableGrid, ::testing::ValuesIn(kTableCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TableProperties, BorderedTableAsWordWritesIt) {
    LoadedDoc d;
    // Each side is a single border 10 twips wide; the trailing space ends the last control word
    // before the next one is appended.
    const char* side = "\\brdrs\\brdrw10 ";
    std::string row = "\\trowd\\trgaph108\\trleft-108";
    for (const char* s : {"\\trbrdrt", "\\trbrdrl", "\\trbrdrb", "\\trbrdrr"})
        row += std::string(s) + side;
    // Both the row and the cells get all four borders, with 108 twips of padding on the left and
    // on the right.
    row += "\\trpaddl108\\trpaddr108\\trpaddfl3\\trpaddfr3 ";
    for (const char* x : {"\\cellx4320", "\\cellx8748"}) {
        for (const char* s : {"\\clbrdrt", "\\clbrdrl", "\\clbrdrb", "\\clbrdrr"})
            row += std::string(s) + side;
        row += x;
    }
    ASSERT_EQ(d.Load(InDocument(row + "\\pard\\intbl a\\cell b\\cell\\row\\pard\\par")),
              TRDRTFLoadResult::Ok);
    // The final \pard\par leaves an empty paragraph after the table, shown as "S6P0 " with nothing
    // after the space.
    ASSERT_EQ(DescribeDoc(d.doc), "T[S6P0 a | S6P0 b]P0 ; S6P0 ");
    // Widths count from \trleft-108, so the first cell spans 4320 + 108 = 4428 twips and the
    // second 8748 − 4320 = 4428.
    const TRDTableItemInfo& t = TableAt(d.doc, 0);
    EXPECT_EQ(t.Color, clNone);
    EXPECT_EQ(t.BorderStyle, rdtbColor);
    EXPECT_EQ(t.CellBorderStyle, rdtbColor);
    EXPECT_EQ(t.BorderColor, 0u);
    EXPECT_EQ(t.BorderLightColor, 0u);
    EXPECT_EQ(t.CellBorderColor, clWindowText);
    EXPECT_EQ(t.CellBorderLightColor, clWindowText);
    EXPECT_EQ(t.CellPadding, 4);  // 216 twips over 4 sides: 54 twips, 3.6 pixels
    // A 10-twip border is 10 × 96 / 1440 ≈ 0.67 pixel, which rounds to 1.
    EXPECT_EQ(t.CellBorderWidth, 1);
    // Row and cell borders of equal width without spacing: drawn once.
    EXPECT_EQ(t.BorderWidth, 0);
    EXPECT_EQ(t.BorderHSpacing, 0);
    EXPECT_EQ(t.BorderVSpacing, 0);
    EXPECT_EQ(t.CellHSpacing, -1);
    EXPECT_EQ(t.CellVSpacing, -1);
    EXPECT_EQ(t.BestWidth, 0);
    EXPECT_EQ(t.HeadingRowCount, 0);
    const TRDTableCellData& a = *t.Cell(0, 0);
    const TRDTableCellData& b = *t.Cell(0, 1);
    // 4428 twips are 295 pixels, less twice the padding.
    EXPECT_EQ(a.BestWidth, 287);
    EXPECT_EQ(b.BestWidth, 287);
    EXPECT_EQ(a.VisibleBorders, (TRDBooleanRect{true, true, true, true}));
    // The border b shares with a is drawn by a.
    EXPECT_EQ(b.VisibleBorders, (TRDBooleanRect{true, false, true, true}));
    EXPECT_EQ(a.BorderColor, 0u);
    EXPECT_EQ(a.BorderLightColor, 0u);
    EXPECT_EQ(a.VAlign, rdcTop);
    EXPECT_EQ(a.Color, clNone);
}

TEST(TableProperties, PercentWidths) {
    LoadedDoc d;
    ASSERT_EQ(d.Load(InDocument(
                  "\\trowd\\trftsWidth2\\trwWidth5000\\cellx1440\\clftsWidth2\\clwWidth2500"
                  "\\cellx2880\\clwWidth1440\\cellx4320\\intbl a\\cell b\\cell c\\cell\\row")),
              TRDRTFLoadResult::Ok);
    const TRDTableItemInfo& t = TableAt(d.doc, 0);
    // A negative BestWidth is a percentage. \trftsWidth2 counts fiftieths of a percent, so 5000 is
    // 100%, stored as −100, just as RoundRatio(−5000, 50) gives.
    EXPECT_EQ(t.BestWidth, -100);
    // Before any cell gives a width, the boundaries give it; after that,
    // the cells' own widths count.
    EXPECT_EQ(t.Cell(0, 0)->BestWidth, 96);
    // 2500 fiftieths is 50%, hence −50.
    EXPECT_EQ(t.Cell(0, 1)->BestWidth, -50);
    EXPECT_EQ(t.Cell(0, 2)->BestWidth, 96);
}

TEST(TableProperties, WidthInTwipsLessRowBorders) {
    LoadedDoc d;
    ASSERT_EQ(
        d.Load(InDocument("\\trowd\\trwWidth2880\\trftsWidth3\\cellx1440\\intbl a\\cell\\row")),
        TRDRTFLoadResult::Ok);
    // At 96 pixels per 1440 twips, 2880 twips are 192 pixels.
    EXPECT_EQ(TableAt(d.doc, 0).BestWidth, 192);
    ASSERT_EQ(
        d.Load(InDocument("\\trowd\\trwWidth2880\\trftsWidth3\\trbrdrl\\brdrs\\brdrw150\\cellx1440"
                          "\\intbl a\\cell\\row")),
        TRDRTFLoadResult::Ok);
    EXPECT_EQ(TableAt(d.doc, 0).BestWidth, 182);  // (2880 - 150) twips
    // The 150-twip left row border is 10 pixels.
    EXPECT_EQ(TableAt(d.doc, 0).BorderWidth, 10);
}

// The full RTF is written out instead of using InDocument because the colour table is needed. Its
// first entry is empty, so \clcbpat1 names the green one.
TEST(TableProperties, HeadingHeightAlignmentAndColour) {
    LoadedDoc d;
    ASSERT_EQ(
        d.Load("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl ;\\red0\\green128\\blue0;}"
               "\\trowd\\trhdr\\trrh300\\clvertalc\\clcbpat1\\cellx1440\\clvertalb\\cellx2880"
               "\\intbl a\\cell b\\cell\\row\\trowd\\cellx1440\\cellx2880\\intbl c\\cell "
               "d\\cell\\row}"),
        TRDRTFLoadResult::Ok);
    const TRDTableItemInfo& t = TableAt(d.doc, 0);
    EXPECT_EQ(t.HeadingRowCount, 1);
    // \trrh300 is 300 twips, or 20 pixels. It sets only the first row; the second \trowd starts a
    // row without a height.
    EXPECT_EQ(t.Cell(0, 0)->BestHeight, 20);
    EXPECT_EQ(t.Cell(1, 0)->BestHeight, 0);
    EXPECT_EQ(t.Cell(0, 0)->VAlign, rdcMiddle);
    EXPECT_EQ(t.Cell(0, 1)->VAlign, rdcBottom);
    // With no \clvertal word, a cell keeps the top alignment.
    EXPECT_EQ(t.Cell(1, 0)->VAlign, rdcTop);
    EXPECT_EQ(t.Cell(0, 0)->Color, 0x008000u);
    EXPECT_EQ(t.Cell(0, 1)->Color, clNone);
    // No cell border anywhere.
    EXPECT_EQ(t.Cell(0, 0)->VisibleBorders, (TRDBooleanRect{false, false, false, false}));
}

TEST(TableProperties, RowSpacing) {
    LoadedDoc d;
    // The literal is split inside a control word; adjacent literals join, so the row ends with
    // "\\cellx1440". Each row has 20 twips left and right, and 40 twips above and below.
    const std::string row =
        "\\trowd\\trspdl20\\trspdfl3\\trspdr20\\trspdfr3\\trspdt40\\trspdft3\\trspdb40\\trspdfb3\\c"
        "ellx1440";
    ASSERT_EQ(d.Load(InDocument(row + "\\intbl a\\cell\\row" + row + "\\intbl b\\cell\\row")),
              TRDRTFLoadResult::Ok);
    const TRDTableItemInfo& t = TableAt(d.doc, 0);
    EXPECT_EQ(t.CellVSpacing, 5);    // 80 twips between the two rows
    EXPECT_EQ(t.BorderVSpacing, 5);  // 40 above the first, 40 below the last
    EXPECT_EQ(t.CellHSpacing, 3);    // 40 twips per row
    EXPECT_EQ(t.BorderHSpacing, 3);
    EXPECT_EQ(t.BorderWidth, 0);
    EXPECT_EQ(t.CellPadding, 0);
}

TEST(TableProperties, CellsOfRightAlignedRowAndDefaultParagraphStyle) {
    LoadedDoc d;
    // Paragraph style 0 with indents makes the default paragraph style of
    // tables a copy without them.
    d.doc.Clear();
    d.style.ResetTextStyles();
    d.style.ResetParaStyles();
    d.style.ParaStyles.Items(0).LeftIndent = 5;
    ASSERT_EQ(test_support::LoadRtfChecked(
                  d.doc, d.props,
                  InDocument("\\trowd\\trqr\\cellx1440\\cellx2880\\intbl\\cell\\cell\\row")),
              TRDRTFLoadResult::Ok);
    const TRDTableItemInfo& t = TableAt(d.doc, 0);
    // The table's style is the newest one. It is right-aligned from \trqr and has no left indent
    // because it derives from the indent-free copy of style 0.
    ASSERT_EQ(d.style.ParaStyles.Count(), 4);
    EXPECT_EQ(t.ParaNo, 3);
    EXPECT_EQ(d.style.ParaStyles.Items(3).Alignment, rdaRight);
    EXPECT_EQ(d.style.ParaStyles.Items(3).LeftIndent, 0);
}

TEST(TableProperties, BuilderStaysUsableAfterManyTables) {
    LoadedDoc d;
    std::string body;
    // Each table's first boundary differs (1000, 1001, …), so each table builds a different grid,
    // and each is followed by one paragraph.
    for (int i = 0; i < 200; ++i) {
        body += "\\trowd\\cellx" + std::to_string(1000 + i) +
                "\\cellx5000\\intbl x\\cell y\\cell\\row\\pard p\\par";
    }
    ASSERT_EQ(d.Load(InDocument(body)), TRDRTFLoadResult::Ok);
    // 200 tables plus 200 paragraphs make 400 top-level items.
    EXPECT_EQ(d.doc.ItemCount(), 400);
    ExpectWellFormedTables(d.doc);
}

// The number of text characters in a document, tables included.
size_t TextLength(const TCustomRDData& doc) {
    // Each text item of this level adds its characters, and each existing cell of a table is
    // counted through recursion. Covered slots are null, so merged content is counted once.
    size_t n = 0;
    for (int i = 0; i < doc.ItemCount(); ++i) {
        const TCustomRDItemInfo& item = doc.GetItem(i);
        if (item.IsText()) n += doc.GetItemText(i).size();
        if (item.StyleNo != rdkTable) continue;
        const auto& t = static_cast<const TRDTableItemInfo&>(item);
        for (int r = 0; r < t.RowCount(); ++r) {
            for (int c = 0; c < t.ColCount(); ++c) {
                if (const TRDTableCellData* cell = t.Cell(r, c)) n += TextLength(*cell);
            }
        }
    }
    return n;
}

TEST(TableLimits, ColumnsAreCappedAndNoContentIsLost) {
    // Five rows of 64 cells whose boundaries never line up: 320 boundaries.
    std::string body;
    // Row r places boundary j at (j + 1) × 100 + r × 20. Since r × 20 is at most 80, no two
    // boundaries in the whole table coincide or fall within a twip of each other.
    constexpr int kRows = 5;
    constexpr int kCells = 64;
    for (int r = 0; r < kRows; ++r) {
        body += "\\trowd";
        for (int j = 0; j < kCells; ++j) body += "\\cellx" + std::to_string((j + 1) * 100 + r * 20);
        body += "\\intbl";
        // The space ends the preceding control word, so every cell holds the single character x.
        for (int j = 0; j < kCells; ++j) body += " x\\cell";
        body += "\\row";
    }
    LoadedDoc d;
    ASSERT_EQ(d.Load(InDocument(body)), TRDRTFLoadResult::Ok);
    ASSERT_EQ(d.doc.ItemCount(), 1);
    const TRDTableItemInfo& t = TableAt(d.doc, 0);
    EXPECT_EQ(t.RowCount(), kRows);
    // The 320 distinct boundaries would need more columns than the cap, so the grid stops at
    // exactly kMaxTableColumns.
    EXPECT_EQ(t.ColCount(), TRDRTFTableBuilder::kMaxTableColumns);
    ExpectWellFormedTables(d.doc);
    // Five rows of 64 "x" give 320 characters; a smaller count would mean cells were dropped when
    // columns were capped.
    EXPECT_EQ(TextLength(d.doc), static_cast<size_t>(kRows * kCells));
}

TEST(TwipScale, RoundsToNearestEven) {
    // The argument is pixels per inch against 1440 twips per inch. At 96, 7 twips are 0.47 pixel
    // and 8 twips 0.53.
    const TRDTwipScale scale(96);
    EXPECT_EQ(scale(1440), 96);
    EXPECT_EQ(scale(7), 0);  // 0.47
    EXPECT_EQ(scale(8), 1);  // 0.53
    EXPECT_EQ(scale(-8), -1);
    // 15 twips are exactly 1 pixel; halved that is 0.5, which rounds to the even 0. 45 twips are 3
    // pixels, halved 1.5, which rounds to 2.
    EXPECT_EQ(scale.Ratio(15, 2), 0);  // 0.5 -> 0
    EXPECT_EQ(scale.Ratio(45, 2), 2);  // 1.5 -> 2
    EXPECT_EQ(scale.Ratio(-45, 2), -2);
    // RoundRatio works on plain integers with the same rule: 5/2 = 2.5 goes to 2, and 7/2 = 3.5
    // goes to 4.
    EXPECT_EQ(RoundRatio(5, 2), 2);
    EXPECT_EQ(RoundRatio(7, 2), 4);
    EXPECT_EQ(RoundRatio(-5000, 50), -100);
    EXPECT_EQ(TRDTwipScale(120)(1440), 120);
}

}  // namespace
}  // namespace tovra
