/*
 * Tests the table item's grid of cells: creating it, inserting rows and columns, deleting columns,
 * merging rectangles of cells and finding the cell that covers a position. Most tests apply one or
 * more of these calls, then compare the grid with Shape's text picture and check it through
 * ExpectWellFormed. Checking after each step makes a broken grid fail at the call that broke it.
 * Each table is built by the fixture's Make against the fixture document's data. A final test runs
 * seeded random sequences of the operations and checks the invariants after every step.
 */
#include "richtext/document/table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "richtext/document/rich_doc.h"

namespace tovra {
namespace {

// Fails the test when the grid is not well-formed.
void ExpectWellFormed(const TRDTableItemInfo& t) {
    // CheckInvariants fills problem with a description when it fails; streaming it into the
    // expectation shows why the grid is malformed.
    std::string problem;
    EXPECT_TRUE(t.CheckInvariants(&problem)) << problem;
}

// The grid as text: one line per row, "x" for a cell with its spans as
// "x<colspan>x<rowspan>" when not 1×1, "." for an empty position.
std::string Shape(const TRDTableItemInfo& t) {
    // Walks each row's Cells vector, where a null entry is a position covered by a spanning cell
    // or left empty; a 2×2 cell over a 2×2 grid gives "x2x2 . |. . |".
    std::string s;
    for (int r = 0; r < t.RowCount(); ++r) {
        for (const auto& cell : t.Rows()[static_cast<size_t>(r)].Cells) {
            if (!cell) {
                s += '.';
            } else if (cell->ColSpan == 1 && cell->RowSpan == 1) {
                s += 'x';
            } else {
                s += "x" + std::to_string(cell->ColSpan) + "x" + std::to_string(cell->RowSpan);
            }
            s += ' ';
        }
        s += '|';
    }
    return s;
}

class TableTest : public ::testing::Test {
  protected:
    TRichDoc doc;
    // Declared after doc, so doc is constructed first and data refers into it for the whole test.
    TRichDocRDData& data = doc.RDData();

    // Every table is checked right after construction, so a later failure points at the operation
    // under test rather than at creation.
    std::unique_ptr<TRDTableItemInfo> Make(int rows, int cols) {
        auto t = std::make_unique<TRDTableItemInfo>(rows, cols, &data);
        ExpectWellFormed(*t);
        return t;
    }
    static void SetText(TRDTableCellData& cell, const char* text) {
        // Clears first so the cell holds this one item rather than its initial empty item followed
        // by it.
        cell.Clear();
        cell.AddText(text, 0, 0);
    }
};

TEST_F(TableTest, CreationGivesNewCellsAndInitialProperties) {
    auto t = Make(2, 3);
    EXPECT_EQ(t->RowCount(), 2);
    EXPECT_EQ(t->ColCount(), 3);
    EXPECT_EQ(t->StyleNo, rdkTable);
    EXPECT_TRUE(t->OccupiesWholeLine());
    // A new cell holds one empty text item of style 0 and paragraph 0, which HasContent does not
    // count as content.
    const TRDTableCellData& cell = *t->Cell(1, 2);
    ASSERT_EQ(cell.ItemCount(), 1);
    EXPECT_EQ(cell.GetItemStyle(0), 0);
    EXPECT_EQ(cell.GetItemPara(0), 0);
    EXPECT_EQ(cell.GetItemText(0), "");
    EXPECT_FALSE(cell.HasContent());
    EXPECT_EQ(cell.VAlign, rdcVDefault);
    EXPECT_EQ(cell.Color, clNone);
    EXPECT_EQ(t->Rows()[0].VAlign, rdcTop);
    EXPECT_EQ(t->Color, clWindow);
    EXPECT_EQ(t->BorderLightColor, clBtnHighlight);
    EXPECT_EQ(t->BorderStyle, rdtbRaised);
    EXPECT_EQ(t->CellBorderStyle, rdtbLowered);
    EXPECT_EQ(t->CellPadding, 1);
    EXPECT_EQ(t->TextRowSeparator, "\r\n");
    // Cell returns null for a row or column out of range on either side.
    EXPECT_EQ(t->Cell(2, 0), nullptr);
    EXPECT_EQ(t->Cell(0, 3), nullptr);
    EXPECT_EQ(t->Cell(-1, 0), nullptr);
}

TEST_F(TableTest, EmptyTableTakesARowWithoutPositions) {
    auto t = Make(0, 0);
    EXPECT_EQ(t->ColCount(), 0);
    t->InsertRowsAt(0, 1);
    ExpectWellFormed(*t);
    EXPECT_EQ(t->RowCount(), 1);
    EXPECT_EQ(t->ColCount(), 0);
    // Inserting columns fills the one existing row even though it had no positions: two new 1×1
    // cells.
    t->InsertColumnsAt(0, 2);
    ExpectWellFormed(*t);
    EXPECT_EQ(Shape(*t), "x x |");
}

TEST_F(TableTest, ResetGridBuildsAnew) {
    auto t = Make(2, 2);
    t->MergeCellRange(0, 0, 2, 2, false);
    // ResetGrid drops the 2×2 merged cell and builds fresh 1×1 cells for the new size.
    t->ResetGrid(1, 3);
    ExpectWellFormed(*t);
    EXPECT_EQ(Shape(*t), "x x x |");
}

TEST_F(TableTest, InsertColumnsAtTheEndAppendsACellToEveryRow) {
    auto t = Make(2, 2);
    // Index 2 equals the column count, so it appends; index 3 is rejected in
    // BadIndicesRaiseAndChangeNothing.
    t->InsertColumnsAt(2, 1);
    ExpectWellFormed(*t);
    EXPECT_EQ(Shape(*t), "x x x |x x x |");
}

TEST_F(TableTest, InsertingInsideSpansWidensTheSpanningCells) {
    auto t = Make(3, 3);
    t->MergeCellRange(0, 0, 2, 2, false);
    ExpectWellFormed(*t);
    EXPECT_EQ(Shape(*t), "x2x2 . x |. . x |x x x |");
    // Column 1 falls inside the merged cell's columns 0–1, so its ColSpan grows by the 2 inserted
    // (2 → 4) and rows 0–1 get empty positions there, while row 2, outside the span, gets new
    // cells.
    t->InsertColumnsAt(1, 2);
    ExpectWellFormed(*t);
    EXPECT_EQ(Shape(*t), "x4x2 . . . x |. . . . x |x x x x x |");
    // Row 1 lies inside the cell's rows 0–1, so RowSpan goes 2 → 3 and the new row is empty where
    // the span covers it.
    t->InsertRowsAt(1, 1);
    ExpectWellFormed(*t);
    EXPECT_EQ(Shape(*t), "x4x3 . . . x |. . . . x |. . . . x |x x x x x |");
    // At the rectangle's edges nothing grows.
    t->InsertRowsAt(0, 1);
    t->InsertColumnsAt(0, 1);
    ExpectWellFormed(*t);
    // The cell has moved to (1, 1) with both spans as they were.
    EXPECT_EQ(t->Cell(1, 1)->ColSpan, 4);
    EXPECT_EQ(t->Cell(1, 1)->RowSpan, 3);
}

TEST_F(TableTest, BadIndicesRaiseAndChangeNothing) {
    auto t = Make(2, 2);
    struct Case {
        const char* what;
        void (*op)(TRDTableItemInfo&);
    };
    // Insertion accepts indices 0 through the count, deletion only indices below the column count;
    // a zero count, or deleting more than all columns from index 0, raises as well, whereas a
    // count running past the end from index 1 is cut.
    const Case cases[] = {
        {"rows below 0", [](TRDTableItemInfo& x) { x.InsertRowsAt(-1, 1); }},
        {"rows past the end", [](TRDTableItemInfo& x) { x.InsertRowsAt(3, 1); }},
        {"columns below 0", [](TRDTableItemInfo& x) { x.InsertColumnsAt(-1, 1); }},
        {"columns past the end", [](TRDTableItemInfo& x) { x.InsertColumnsAt(3, 1); }},
        {"delete at column count", [](TRDTableItemInfo& x) { x.DeleteColumnsAt(2, 1); }},
        {"delete below 0", [](TRDTableItemInfo& x) { x.DeleteColumnsAt(-1, 1); }},
        {"delete count 0", [](TRDTableItemInfo& x) { x.DeleteColumnsAt(0, 0); }},
        {"delete more than all from 0", [](TRDTableItemInfo& x) { x.DeleteColumnsAt(0, 3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.op(*t);
            ADD_FAILURE() << "no error";
        } catch (const ERichDocError& e) {
            EXPECT_STREQ(e.what(), "Invalid row or column index");
        }
        // The shape is compared after every case, so a call that raises must leave no partial
        // change.
        EXPECT_EQ(Shape(*t), "x x |x x |");
    }
}

TEST_F(TableTest, MergeAppendsTheOtherCellsContent) {
    auto t = Make(1, 2);
    SetText(*t->Cell(0, 1), "b");
    // The merged cell keeps its own empty item and appends the other cell's item, which starts a
    // new paragraph.
    t->MergeCellRange(0, 0, 1, 2, false);
    ExpectWellFormed(*t);
    const TRDTableCellData& m = *t->Cell(0, 0);
    EXPECT_EQ(m.ColSpan, 2);
    EXPECT_EQ(t->Cell(0, 1), nullptr);
    ASSERT_EQ(m.ItemCount(), 2);
    EXPECT_EQ(m.GetItemText(0), "");
    EXPECT_EQ(m.GetItemText(1), "b");
    EXPECT_TRUE(m.GetItem(1).StartsParagraph());
}

TEST_F(TableTest, MergeKeepsJoinedItemsInTheirParagraphAndSkipsEmptyCells) {
    auto t = Make(2, 2);
    SetText(*t->Cell(0, 0), "a");
    t->Cell(1, 0)->AddText("c", 2, -1);  // the empty item, then "c" joined to it
    // Cells (0,1) and (1,1) hold only their empty item and add nothing; cell (1,0) has content, so
    // both its items move, with "c" still joined to the empty one.
    t->MergeCellRange(0, 0, 2, 2, false);
    ExpectWellFormed(*t);
    const TRDTableCellData& m = *t->Cell(0, 0);
    EXPECT_EQ(Shape(*t), "x2x2 . |. . |");
    ASSERT_EQ(m.ItemCount(), 3);  // a, the empty item starting a paragraph, c joined to it
    EXPECT_EQ(m.GetItemText(0), "a");
    EXPECT_EQ(m.GetItemText(1), "");
    EXPECT_TRUE(m.GetItem(1).StartsParagraph());
    EXPECT_EQ(m.GetItemText(2), "c");
    EXPECT_TRUE(m.GetItem(2).HasFlag(rdifJoinsPrevious));
}

TEST_F(TableTest, MergesThatCannotHappenChangeNothing) {
    auto t = Make(3, 3);
    t->MergeCellRange(1, 1, 2, 2, false);
    const std::string before = Shape(*t);
    t->MergeCellRange(0, 0, 2, 2, false);  // cuts through the merged cell
    t->MergeCellRange(1, 0, 1, 2, false);  // ditto, from the left
    t->MergeCellRange(1, 2, 1, 1, false);  // spans of 1
    t->MergeCellRange(2, 2, 1, 1, false);  // an empty position
    t->MergeCellRange(1, 1, 2, 2, false);  // already that large
    t->MergeCellRange(1, 1, 5, 5, false);  // cut to the grid: the same
    t->MergeCellRange(9, 9, 2, 2, false);  // outside the grid
    // None of these raise: a merge that is outside the grid, cuts a spanning cell or changes
    // nothing is ignored.
    ExpectWellFormed(*t);
    EXPECT_EQ(Shape(*t), before);
}

TEST_F(TableTest, MergeWithANonPositiveSpanRaises) {
    auto t = Make(2, 2);
    for (auto [rs, cs] : {std::pair{0, 2}, std::pair{2, 0}, std::pair{-1, 2}}) {
        try {
            t->MergeCellRange(0, 0, rs, cs, false);
            ADD_FAILURE() << rs << " " << cs;
        } catch (const ERichDocError& e) {
            EXPECT_STREQ(e.what(), "Parameters for cell merging are not correct");
        }
    }
    // A span cut to 0 by the grid's edge, with the other above 1.
    EXPECT_THROW(t->MergeCellRange(0, 2, 2, 3, false), ERichDocError);
    // A zero span whose other span is 1 is accepted and ignored, unlike 0 by 2 above.
    EXPECT_NO_THROW(t->MergeCellRange(0, 0, 0, 1, false));
    EXPECT_EQ(Shape(*t), "x x |x x |");
}

struct WidthCase {
    const char* name;
    int rows, cols;
    std::vector<int> widths;  // row-major
    int expected;
};

class MergedWidthTest : public TableTest, public ::testing::WithParamInterface<WidthCase> {};

TEST_P(MergedWidthTest, Recomputed) {
    const WidthCase& c = GetParam();
    auto t = Make(c.rows, c.cols);
    for (int r = 0; r < c.rows; ++r) {
        for (int k = 0; k < c.cols; ++k)
            t->Cell(r, k)->BestWidth = c.widths[static_cast<size_t>(r * c.cols + k)];
    }
    // Passing true makes the merge recompute the merged cell's BestWidth from every cell in the
    // rectangle.
    t->MergeCellRange(0, 0, c.rows, c.cols, true);
    ExpectWellFormed(*t);
    EXPECT_EQ(t->Cell(0, 0)->BestWidth, c.expected);
}

// Negative widths are percentages and positive ones pixels: within a row pixels add (100 + 50 =
// 150) and percentages add and replace pixels (100, -20, -30 give -50); across rows the widest
// wins, any percentage beats pixels, and -40 beats -10.
INSTANTIATE_TEST_SUITE_P(
    Widths, MergedWidthTest,
    ::testing::Values(WidthCase{"PixelsAdd", 1, 2, {100, 50}, 150},
                      WidthCase{"PercentDiscardsPixels", 1, 2, {-50, 100}, -50},
                      WidthCase{"PercentAfterPixelsReplacesThem", 1, 3, {100, -20, -30}, -50},
                      WidthCase{"ZerosIgnored", 1, 3, {0, 40, 0}, 40},
                      WidthCase{"WiderPixelRowWins", 2, 1, {100, 120}, 120},
                      WidthCase{"PercentRowBeatsPixels", 2, 1, {300, -10}, -10},
                      WidthCase{"LargerPercentWins", 2, 1, {-10, -40}, -40},
                      WidthCase{"PixelsNeverReplaceAPercent", 2, 1, {-10, 500}, -10}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TableTest, WidthKeptWithoutRecomputing) {
    auto t = Make(1, 2);
    t->Cell(0, 0)->BestWidth = 70;
    t->Cell(0, 1)->BestWidth = 30;
    // With false the merged cell keeps its own 70 and the other cell's 30 is not added.
    t->MergeCellRange(0, 0, 1, 2, false);
    EXPECT_EQ(t->Cell(0, 0)->BestWidth, 70);
}

TEST_F(TableTest, DeletingPastTheEndCutsTheCountAndShortensSpans) {
    auto t = Make(2, 3);
    t->MergeCellRange(0, 0, 1, 3, false);
    // Five columns from index 1 is cut to the two that exist, and the row-0 cell spanning all
    // three shrinks to a span of 1.
    t->DeleteColumnsAt(1, 5);
    ExpectWellFormed(*t);
    EXPECT_EQ(t->ColCount(), 1);
    EXPECT_EQ(t->Cell(0, 0)->ColSpan, 1);
    EXPECT_EQ(Shape(*t), "x |x |");
}

TEST_F(TableTest, DeletingTheStartOfASpanningCellSplitsIt) {
    auto t = Make(3, 4);
    // A cell over rows 0-1, columns 0-3 with 120 pixels; deleting columns
    // 0-1 leaves its right half as a new cell with half the width.
    t->Cell(0, 0)->BestWidth = 120;
    t->Cell(0, 0)->Color = clGreen;
    SetText(*t->Cell(0, 0), "gone");
    t->MergeCellRange(0, 0, 2, 4, false);
    // The cell's anchor column is deleted, so a new cell covers the surviving columns 2–3 with
    // ColSpan 2, BestWidth 120 × 2 / 4 = 60 and the old colour, but none of the old text.
    t->DeleteColumnsAt(0, 2);
    ExpectWellFormed(*t);
    EXPECT_EQ(Shape(*t), "x2x2 . |. . |x x |");
    const TRDTableCellData& n = *t->Cell(0, 0);
    EXPECT_EQ(n.BestWidth, 60);
    EXPECT_EQ(n.Color, clGreen);
    EXPECT_FALSE(n.HasContent());
}

TEST_F(TableTest, DeletingTheMiddleOfASpanningCellShortensIt) {
    auto t = Make(2, 5);
    t->MergeCellRange(0, 0, 1, 5, false);
    t->MergeCellRange(1, 1, 1, 2, false);
    // Row 0's span of 5 loses the two deleted columns (5 → 3); row 1's 2-wide cell at columns 1–2
    // lies wholly in the deleted range and vanishes, leaving the cells from columns 0, 3 and 4.
    t->DeleteColumnsAt(1, 2);
    ExpectWellFormed(*t);
    EXPECT_EQ(Shape(*t), "x3x1 . . |x x x |");
    EXPECT_EQ(t->Cell(1, 1)->ColSpan, 1);  // split: the part at column 3 stays
}

TEST_F(TableTest, DeletingEveryColumnFromZero) {
    auto t = Make(2, 2);
    // Deleting every column from 0 is allowed and keeps both rows, each now without positions.
    t->DeleteColumnsAt(0, 2);
    ExpectWellFormed(*t);
    EXPECT_EQ(t->RowCount(), 2);
    EXPECT_EQ(t->ColCount(), 0);
}

TEST_F(TableTest, CoveringCellFindsTheSpanningCell) {
    auto t = Make(3, 3);
    t->MergeCellRange(1, 1, 2, 2, false);
    // (2, 2) is an empty position under the 2×2 cell anchored at (1, 1), so the place reports that
    // cell and its anchor.
    const TRDCellPlace p = t->CoveringCell(2, 2);
    EXPECT_EQ(p.Cell, t->Cell(1, 1));
    EXPECT_EQ(p.Row, 1);
    EXPECT_EQ(p.Col, 1);
    const TRDCellPlace q = t->CoveringCell(2, 0);
    EXPECT_EQ(q.Cell, t->Cell(2, 0));
    // A row past the last one yields a place with no cell.
    EXPECT_EQ(t->CoveringCell(3, 0).Cell, nullptr);
}

TEST_F(TableTest, CopyCellPropertiesLeavesSpansAndContent) {
    auto t = Make(1, 2);
    TRDTableCellData& a = *t->Cell(0, 0);
    TRDTableCellData& b = *t->Cell(0, 1);
    a.Color = clRed;
    a.BorderColor = clBlue;
    a.BorderLightColor = clNavy;
    a.VisibleBorders.Top = false;
    a.VAlign = rdcBottom;
    a.BestWidth = -30;
    a.BestHeight = 12;
    a.ColSpan = 2;
    SetText(a, "a");
    // Formatting is copied: colours, borders, alignment and best sizes; ColSpan and the text are
    // not.
    TRDTableItemInfo::CopyCellProperties(b, a);
    EXPECT_EQ(b.Color, clRed);
    EXPECT_EQ(b.BorderColor, clBlue);
    EXPECT_EQ(b.BorderLightColor, clNavy);
    EXPECT_FALSE(b.VisibleBorders.Top);
    EXPECT_EQ(b.VAlign, rdcBottom);
    EXPECT_EQ(b.BestWidth, -30);
    EXPECT_EQ(b.BestHeight, 12);
    EXPECT_EQ(b.ColSpan, 1);
    EXPECT_FALSE(b.HasContent());
    // Restores a span of 1 so no cell covers b any more, a state CheckInvariants would report.
    a.ColSpan = 1;
}

TEST_F(TableTest, CheckInvariantsReportsABrokenGrid) {
    auto t = Make(2, 2);
    t->Cell(0, 0)->ColSpan = 2;  // covers a cell
    std::string problem;
    EXPECT_FALSE(t->CheckInvariants(&problem));
    EXPECT_NE(problem, "");
    t->Cell(0, 0)->ColSpan = 3;  // reaches outside
    // CheckInvariants may also be called without a string for the problem.
    EXPECT_FALSE(t->CheckInvariants());
    t->Cell(0, 0)->ColSpan = 1;
    EXPECT_TRUE(t->CheckInvariants());
}

// Random sequences of operations keep the grid well-formed.
TEST_F(TableTest, RandomOperationsKeepTheGridWellFormed) {
    // A fixed seed and linear congruential step make every run draw the same sequence; next(n)
    // takes the upper bits modulo n, giving 0 to n - 1.
    uint32_t seed = 12345;
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<uint32_t>(n));
    };
    for (int round = 0; round < 40; ++round) {
        auto t = Make(1 + next(4), 1 + next(4));
        for (int step = 0; step < 30; ++step) {
            const int rows = t->RowCount();
            const int cols = t->ColCount();
            // Random indices and counts may be invalid; a raised ERichDocError is accepted as long
            // as the grid stays well-formed.
            try {
                switch (next(4)) {
                    case 0: t->InsertRowsAt(next(rows + 1), 1 + next(2)); break;
                    case 1: t->InsertColumnsAt(next(cols + 1), 1 + next(2)); break;
                    case 2:
                        // Deletion needs at least two columns and draws a count up to the column
                        // count, which may run past the end and be cut or rejected.
                        if (cols > 1) t->DeleteColumnsAt(next(cols), 1 + next(cols));
                        break;
                    default:
                        if (rows > 0 && cols > 0) {
                            t->MergeCellRange(next(rows), next(cols), 1 + next(3), 1 + next(3),
                                              next(2) == 1);
                        }
                }
            } catch (const ERichDocError&) {
            }
            std::string problem;
            ASSERT_TRUE(t->CheckInvariants(&problem))
                << "round " << round << " step " << step << ": " << problem;
            // Ends the round once the grid grows past 12 rows or columns, keeping each table
            // small.
            if (t->RowCount() > 12 || t->ColCount() > 12) break;
        }
    }
}

}  // namespace
}  // namespace tovra
