// Table events of the RTF reader into table items.
#include "richtext/loading/rtf_table_builder.h"

#include <algorithm>
#include <limits>

namespace tovra {

// Rounds num/den to the nearest integer, with exact halves going to the even neighbour, and clamps
// the result into int32; a zero or negative den gives 0. Examples: 7/2 gives 4, 5/2 gives 2, and
// -5/2 gives -2.
int32_t RoundRatio(int64_t num, int64_t den) {
    if (den <= 0) return 0;
    int64_t q = num / den;
    int64_t r = num % den;
    // C++ division truncates toward zero; this step turns it into floor division so that r is in
    // [0, den). Example: -5/2 gives q=-2, r=-1, which becomes q=-3, r=1.
    if (r < 0) {  // floor division
        r += den;
        --q;
    }
    // Doubling r is done in 128 bits because r can be close to den, and 2*r could overflow int64
    // when den is near its maximum.
    const __int128 twice = static_cast<__int128>(r) * 2;
    if (twice > den || (twice == den && (q & 1) != 0)) ++q;
    return static_cast<int32_t>(std::clamp<int64_t>(q, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// Converts the average num/den, in twips, to pixels as num*ppi_/(den*1440). Example: num=2880,
// den=2 at 96 ppi gives 2880*96/2880 = 96.
int32_t TRDTwipScale::Ratio(int64_t num, int64_t den) const {
    // Sums of twips times the resolution stay far inside 64 bits; limit
    // anyway so that hostile sums cannot overflow.
    constexpr int64_t kLimit = std::numeric_limits<int64_t>::max() / 1024;
    num = std::clamp(num, -kLimit, kLimit);
    // This bound keeps den*1440 within kLimit; a larger den, or a non-positive one, gives 0.
    if (den <= 0 || den > kLimit / 1440) return 0;
    return RoundRatio(num * ppi_, den * 1440);
}

// ---- working state ----

struct TRDRTFTableBuilder::TTableInfo {
    // The table being built; FinishTable hands it to the host, or drops it if it has no rows or
    // columns.
    std::unique_ptr<TRDTableItemInfo> Table;
    // A one-row grid holding the content read for the current row, with one column per cell end so
    // far. RowEnd distributes it into Table and resets it to 1x1.
    std::unique_ptr<TRDTableItemInfo> RowTemplate;
    std::vector<int32_t> Boundaries;  // column boundaries in twips, ascending
    // The builder's row_ and column_ in the enclosing table, restored by TableEnd.
    int SavedRow = 0;
    int SavedColumn = 0;
    int LastRow = -1;
    // Becomes false through NoteContentAdded and true again at each row end. If it is false at
    // TableEnd, the template still holds unplaced content.
    bool RowDone = true;
    // Cleared by SetCellProperties when the bordered sides of one cell differ in colour. While it
    // stays true, FinishTable uses the single-colour cell border style.
    bool UniformCellBorderColors = true;
    // Sticky for the whole table: once any cell record gives a nonzero width, later cells take
    // their widths from records instead of from boundaries.
    bool WidthsGiven = false;
    // Set by any row with fixed sizes. From then on, widths and heights are copied unscaled and
    // padding is not subtracted.
    bool FixedSizes = false;
    bool HasHSpacing = false;
    bool HasVSpacing = false;
    int32_t TableWidth = 0;
    uint8_t LastAlignment = 0;
    // Column index equals boundary index, so FinishTable deletes the columns from UsedEnd onward,
    // which no row's cells reached.
    int UsedEnd = -1;  // boundary index up to which cells cover columns, -1 none yet
    int64_t VSpacingSum = 0;
    int64_t HSpacingSum = 0;
    int64_t TopSpacing = 0;
    // Added to VSpacingSum only when a further row arrives, so the last row's bottom spacing goes
    // into the outer border spacing instead.
    int64_t BottomSpacing = 0;  // the last placed row's used bottom spacing
    int64_t PaddingSum = 0;
    int64_t PaddingCount = 0;
    int64_t RowBorderSum = 0;
    int64_t RowBorderCount = 0;
    int64_t CellBorderSum = 0;
    int64_t CellBorderCount = 0;
    // Content of a row that found no cell of its own, placed after the table.
    std::vector<std::pair<std::string, std::unique_ptr<TCustomRDItemInfo>>> Overflow;

    // Readies a spare instance for reuse. RowTemplate is kept, and TableStart re-parents and
    // resizes it.
    void Restart() {
        Table.reset();
        Boundaries.clear();
        SavedRow = SavedColumn = 0;
        LastRow = -1;
        RowDone = true;
        UniformCellBorderColors = true;
        WidthsGiven = FixedSizes = HasHSpacing = HasVSpacing = false;
        TableWidth = 0;
        LastAlignment = 0;
        UsedEnd = -1;
        VSpacingSum = HSpacingSum = TopSpacing = BottomSpacing = 0;
        PaddingSum = PaddingCount = RowBorderSum = RowBorderCount = CellBorderSum =
            CellBorderCount = 0;
        Overflow.clear();
    }
};

// The layout of one cell record of the row being placed, in PlaceRow's rowCells_ order, which
// parallels row.Cells.
struct TRDRTFTableBuilder::RowCell {
    int start = 0;  // first boundary index (= first column)
    int end = 0;    // last boundary index (columns start … end-1)
    int32_t leftTwips = 0;
    int32_t rightTwips = 0;
    // False for cells without columns and for cells absorbed by a merge; only remaining cells
    // receive content and properties.
    bool remaining = false;  // holds a cell of its own after the merges
    // -1 while the cell has no columns. The HMerge search skips such entries and continues to
    // earlier cells.
    int owner = -1;          // column of the cell that holds it
};

TRDRTFTableBuilder::TRDRTFTableBuilder(TRDRTFTableHost& host) : host_(host) {}
TRDRTFTableBuilder::~TRDRTFTableBuilder() = default;

// Drops any open tables without inserting them. Spare table states are kept for reuse.
void TRDRTFTableBuilder::Reset() {
    tables_.clear();
    row_ = 0;
    column_ = 0;
    moving_.clear();
}

// Returns the template cell of the innermost open table at the current column, or null outside any
// table.
TRDTableCellData* TRDRTFTableBuilder::CurrentCell() const {
    if (tables_.empty()) return nullptr;
    return tables_.back()->RowTemplate->Cell(0, column_);
}

void TRDRTFTableBuilder::NoteContentAdded() {
    if (!tables_.empty()) tables_.back()->RowDone = false;
}

// Event kinds other than the four listed are ignored.
void TRDRTFTableBuilder::HandleEvent(const TRDRTFReader& reader, TRDRTFTableEventKind kind) {
    switch (kind) {
        case rdf_tbl_TableStart: TableStart(); break;
        case rdf_tbl_CellEnd: CellEnd(reader); break;
        case rdf_tbl_RowEnd: RowEnd(reader); break;
        case rdf_tbl_TableEnd: TableEnd(reader); break;
    }
}

// Ends the innermost table first, so each nested table is finished before the one that encloses
// it.
void TRDRTFTableBuilder::CloseAll(const TRDRTFReader& reader) {
    while (!tables_.empty()) TableEnd(reader);
}

void TRDRTFTableBuilder::TableStart() {
    // A nested table's parent is the enclosing table's current template cell; at top level it is
    // the host's target.
    TCustomRDData* enclosing = CurrentCell();
    if (!enclosing) enclosing = &host_.Target();
    std::unique_ptr<TTableInfo> info;
    if (spare_.empty()) {
        info = std::make_unique<TTableInfo>();
    } else {
        info = std::move(spare_.back());
        spare_.pop_back();
        info->Restart();
    }
    info->Table = std::make_unique<TRDTableItemInfo>(0, 0, enclosing);
    TRDTableItemInfo& t = *info->Table;
    t.Color = clNone;
    t.BorderStyle = rdtbRaisedColor;
    t.CellBorderStyle = rdtbLoweredColor;
    t.BorderColor = clWindowText;
    t.BorderLightColor = clWindowText;
    t.CellBorderColor = clWindowText;
    t.CellBorderLightColor = clWindowText;
    if (info->RowTemplate) {
        info->RowTemplate->ParentData = enclosing;
        info->RowTemplate->ResetGrid(1, 1);
    } else {
        info->RowTemplate = std::make_unique<TRDTableItemInfo>(1, 1, enclosing);
    }
    // The outer position is saved here because row_ and column_ restart at zero for the new table.
    info->SavedRow = row_;
    info->SavedColumn = column_;
    row_ = 0;
    column_ = 0;
    tables_.push_back(std::move(info));
    // At this point CurrentCell refers to the new table's template cell (0, 0).
    CurrentCell()->Clear();
}

void TRDRTFTableBuilder::CellEnd(const TRDRTFReader& reader) {
    if (tables_.empty()) return;
    // Every cell holds at least one item.
    if (CurrentCell()->ItemCount() == 0) host_.AddEmptyCellRun(reader);
    ++column_;
    TRDTableItemInfo& tpl = *tables_.back()->RowTemplate;
    // The template grows one column per cell end. Each column k later maps to the k-th cell record
    // of the row.
    if (tpl.ColCount() <= column_) tpl.InsertColumnsAt(tpl.ColCount(), 1);
    CurrentCell()->Clear();
}

void TRDRTFTableBuilder::RowEnd(const TRDRTFReader& reader) {
    if (tables_.empty()) return;
    TTableInfo& info = *tables_.back();
    const TRDRTFRowProperties* row = reader.State().RowProps.get();
    if (row) {
        PlaceRow(info, *row);
    } else {
        // A row end with no row definition: a row without cells.
        TRDRTFRowProperties none;
        // The placeholder is set to define no cells, so PlaceRow's FillRowCells finds no
        // destination and the row's content goes to neighbours or overflow.
        none.Cells.clear();
        none.LastCellOpen = false;
        PlaceRow(info, none);
    }
    info.RowDone = true;
    ++row_;
    column_ = 0;
    // The template goes back to a single empty cell for the next row; PlaceRow has already moved
    // its content out.
    info.RowTemplate->ResetGrid(1, 1);
    CurrentCell()->Clear();
}

// Appends all items of `from` to the end of `to`, keeping their order. When asParagraph is set or
// `to` is empty, the first item loses its join and line-break flags so it starts its own
// paragraph.
void TRDRTFTableBuilder::MoveItems(TCustomRDData& from, TCustomRDData& to, bool asParagraph) {
    moving_.clear();
    // Items are extracted from the last to the first so the indexes still to be read stay valid.
    // Iterating moving_ in reverse then restores the original order.
    for (int i = from.ItemCount() - 1; i >= 0; --i) {
        std::string text;
        std::unique_ptr<TCustomRDItemInfo> item = from.ExtractItem(i, text);
        moving_.emplace_back(std::move(text), std::move(item));
    }
    bool first = true;
    for (auto it = moving_.rbegin(); it != moving_.rend(); ++it) {
        if (first && (asParagraph || to.ItemCount() == 0)) {
            it->second->ClearFlag(rdifJoinsPrevious);
            it->second->ClearFlag(rdifLineBreak);
        }
        first = false;
        to.InsertItem(to.ItemCount(), it->first, std::move(it->second));
    }
    moving_.clear();
}

// Appends all items of `from` to Overflow in their original order, after what is already there.
void TRDRTFTableBuilder::MoveToOverflow(TCustomRDData& from, TTableInfo& info) {
    const size_t at = info.Overflow.size();
    for (int i = from.ItemCount() - 1; i >= 0; --i) {
        std::string text;
        std::unique_ptr<TCustomRDItemInfo> item = from.ExtractItem(i, text);
        info.Overflow.emplace_back(std::move(text), std::move(item));
    }
    // Extraction ran backwards, so only the newly appended part is reversed.
    std::reverse(info.Overflow.begin() + static_cast<std::ptrdiff_t>(at), info.Overflow.end());
}

// Finds the boundary within 1 twip of `twips`, or adds it and the column it
// makes: a boundary between two others splits a column, and the cells of
// the rows above that ended at the split column are widened over both
// parts; one before the first or after the last adds a column there.
int TRDRTFTableBuilder::LocateBoundary(TTableInfo& info, int32_t twips, int currentRow) {
    std::vector<int32_t>& b = info.Boundaries;
    const int64_t x = twips;
    // Finds the first boundary not less than twips-1; a hit is accepted if it is at most twips+1.
    // Example: boundaries {0, 1440, 2880} and 1441 give index 1, while 2000 is inserted at index
    // 2, splitting column 1.
    auto it =
        std::lower_bound(b.begin(), b.end(), x - 1, [](int32_t v, int64_t key) { return v < key; });
    if (it != b.end() && *it <= x + 1) return static_cast<int>(it - b.begin());
    const int p = static_cast<int>(it - b.begin());
    const int s = static_cast<int>(b.size());
    TRDTableItemInfo& t = *info.Table;
    // Adding a column would exceed the column limit, or the cell limit over all rows, so no
    // boundary is inserted.
    if (s > kMaxTableColumns ||
        (s > 0 &&
         static_cast<int64_t>(std::max(t.RowCount(), 1)) * (t.ColCount() + 1) > kMaxTableCells)) {
        // No room for another column: the nearest boundary stands in.
        if (p == s) return s - 1;
        if (p == 0) return 0;
        // A tie goes to the left boundary. Example: {0, 1000} with 500 gives index 0.
        return x - b[static_cast<size_t>(p - 1)] <= b[static_cast<size_t>(p)] - x ? p - 1 : p;
    }
    b.insert(it, twips);
    // UsedEnd is a boundary index, so an insertion at or before it shifts it right by one.
    if (info.UsedEnd >= 0 && p <= info.UsedEnd) ++info.UsedEnd;
    // The first boundary makes no column: a table always has one column fewer than it has
    // boundaries.
    if (s == 0) return p;
    if (p == 0) {
        t.InsertColumnsAt(0, 1);
    } else if (p == s) {
        t.InsertColumnsAt(t.ColCount(), 1);
    } else {
        t.InsertColumnsAt(p, 1);
        // Column p-1 was split; cells that ended there cover both parts.
        for (int r = 0; r < currentRow; ++r) {
            const TRDCellPlace k = t.CoveringCell(r, p - 1);
            // Only cells that start in row r and whose last column is p-1 are widened. Cells
            // starting in an earlier row were widened when their own row was visited.
            if (!k.Cell || k.Row != r || k.Col + k.Cell->ColSpan - 1 != p - 1) continue;
            t.MergeCellRange(r, k.Col, k.Cell->RowSpan, k.Cell->ColSpan + 1, false);
        }
    }
    return p;
}

// Accumulates this row's spacing, padding and border widths. FinishTable later averages them with
// TRDTwipScale::Ratio.
void TRDRTFTableBuilder::AddRowSums(TTableInfo& info, const TRDRTFRowProperties& row,
                                    bool firstRow) {
    enum { L = 0, T = 1, R = 2, B = 3 };
    // The first row's top spacing is the table's outer top spacing; later rows' top spacing counts
    // as spacing between rows.
    if (row.UseSpacing[T]) {
        if (firstRow) {
            info.TopSpacing = row.Spacing[T];
        } else {
            info.VSpacingSum += row.Spacing[T];
        }
    }
    info.VSpacingSum += info.BottomSpacing;
    info.BottomSpacing = row.UseSpacing[B] ? row.Spacing[B] : 0;
    // Horizontal spacing comes from left and right spacing. A side with only padding contributes
    // the gap less the padding; example: gap 108 and padding 54 add 54.
    for (int side : {L, R}) {
        if (row.UseSpacing[side]) {
            info.HSpacingSum += row.Spacing[side];
        } else if (row.UsePadding[side]) {
            info.HSpacingSum += int64_t{row.Gap} - row.Padding[side];
        }
    }
    for (int side = 0; side < 4; ++side) {
        if (row.UsePadding[side]) info.PaddingSum += row.Padding[side];
        // This is counted for every side, padded or not, so unpadded sides lower the average.
        // Example: only a left padding of 100 gives 100/4 = 25 twips.
        ++info.PaddingCount;
        if (row.Border.HasSide(side)) {
            info.RowBorderSum += row.Border.Sides[static_cast<size_t>(side)]->Width;
            ++info.RowBorderCount;
        }
    }
    if (row.UseSpacing[L] || row.UseSpacing[R]) info.HasHSpacing = true;
    if (row.UseSpacing[T] || row.UseSpacing[B]) info.HasVSpacing = true;
}

void TRDRTFTableBuilder::PlaceRow(TTableInfo& info, const TRDRTFRowProperties& row) {
    TRDTableItemInfo& t = *info.Table;
    const int cur = t.RowCount();
    // Adding a row would exceed kMaxTableCells. The row's template content is moved to overflow,
    // and the row adds nothing to the table or to the sums.
    if (static_cast<int64_t>(cur + 1) * std::max(t.ColCount(), 1) > kMaxTableCells) {
        // The table is full: the row's content follows it.
        TRDTableItemInfo& tpl = *info.RowTemplate;
        for (int k = 0; k < tpl.ColCount(); ++k) {
            TRDTableCellData* cell = tpl.Cell(0, k);
            if (cell && cell->HasContent()) MoveToOverflow(*cell, info);
        }
        return;
    }
    t.InsertRowsAt(cur, 1);
    info.LastRow = cur;
    info.LastAlignment = row.Alignment;
    // The heading row count becomes every row up to and including this one.
    if (row.Heading) t.HeadingRowCount = t.RowCount();
    // The steps run in order: the sums, the width and borders, the columns (which can insert
    // columns and widen earlier rows), the content, the merges, and last the properties of the
    // cells that remain.
    AddRowSums(info, row, cur == 0);
    TakeRowWidthAndBorders(info, row);
    PlaceRowColumns(info, row, cur);
    FillRowCells(info, cur);
    MergeRowCells(info, row, cur);
    for (size_t k = 0; k < rowCells_.size(); ++k) {
        const RowCell& rc = rowCells_[k];
        TRDTableCellData* cell = rc.remaining ? t.Cell(cur, rc.start) : nullptr;
        if (cell)
            SetCellProperties(info, *cell, row.Cells[k], rc.leftTwips, rc.rightTwips, row.Height);
    }
}

// The table's width and the colours of its border, as this row gives them.
void TRDRTFTableBuilder::TakeRowWidthAndBorders(TTableInfo& info, const TRDRTFRowProperties& row) {
    // Fixed sizes always replace the width. Otherwise the largest positive width wins, and a
    // negative width is taken only while no positive one is set and it is below the current value.
    if (row.HasFixedSizes) {
        info.TableWidth = row.BestWidth;
        info.FixedSizes = true;
    } else if ((row.BestWidth > 0 && row.BestWidth > info.TableWidth) ||
               (info.TableWidth <= 0 && row.BestWidth < info.TableWidth)) {
        info.TableWidth = row.BestWidth;
    }
    TRDTableItemInfo& t = *info.Table;
    const TRDRTFParaBorder& rb = row.Border;
    // The table's light colour comes from the left side, else the top; the dark colour comes from
    // the right side, else the bottom. A later row with those sides overrides earlier ones.
    for (int side : {rtf_side_Left, rtf_side_Top}) {
        if (rb.HasSide(side)) {
            t.BorderLightColor = rb.Sides[static_cast<size_t>(side)]->Color;
            break;
        }
    }
    for (int side : {rtf_side_Right, rtf_side_Bottom}) {
        if (rb.HasSide(side)) {
            t.BorderColor = rb.Sides[static_cast<size_t>(side)]->Color;
            break;
        }
    }
}

// Matches the row's boundaries to the table's columns (rowCells_ gets one
// entry per cell record) and merges the columns each cell covers. A cell
// runs from the previous cell's right boundary (or the row's left edge) to
// its own; a right boundary left of that start gives a cell without
// columns, so that cells never overlap.
void TRDRTFTableBuilder::PlaceRowColumns(TTableInfo& info, const TRDRTFRowProperties& row,
                                         int cur) {
    TRDTableItemInfo& t = *info.Table;
    rowCells_.clear();
    const int leftIndex = LocateBoundary(info, row.Left, cur);
    int prevIndex = leftIndex;
    int32_t prevRight = row.Left;
    for (const TRDRTFCellProperties& record : row.Cells) {
        // Right boundaries are kept from decreasing. Example: Left 0 with rights 1440, 1000 and
        // 2880 gives the cells [0,1440], [1440,1440] (no columns) and [1440,2880].
        const int32_t right = std::max(record.RightBoundary, prevRight);
        int index = prevIndex;
        // The index is kept at least prevIndex, because a capped LocateBoundary can return an
        // earlier nearest boundary.
        if (right > prevRight) index = std::max(LocateBoundary(info, right, cur), prevIndex);
        RowCell rc;
        rc.start = prevIndex;
        rc.end = index;
        rc.leftTwips = prevRight;
        rc.rightTwips = right;
        rowCells_.push_back(rc);
        prevIndex = index;
        prevRight = right;
    }
    const int rowEnd = prevIndex;
    // UsedEnd only grows, so columns any row reached are kept by FinishTable.
    info.UsedEnd = std::max(info.UsedEnd, rowEnd);

    for (const RowCell& rc : rowCells_) {
        // A cell covering several columns is merged within this row only. A cell covering one
        // column needs no merge.
        if (rc.end - rc.start > 1) t.MergeCellRange(cur, rc.start, 1, rc.end - rc.start, false);
    }
    // Positions of the row outside its cells hold emptied cells.
    for (int c = 0; c < t.ColCount(); ++c) {
        if (c >= leftIndex && c < rowEnd) continue;
        if (TRDTableCellData* cell = t.Cell(cur, c)) cell->Clear();
    }
}

// Each cell receives the items of the template cell with its index. Content
// read for a cell the row does not define (more cells than boundaries, or
// a cell without width) is kept: it joins the nearest cell before it, else
// the first one after it, else it follows the table.
void TRDRTFTableBuilder::FillRowCells(TTableInfo& info, int cur) {
    TRDTableItemInfo& t = *info.Table;
    TRDTableItemInfo& tpl = *info.RowTemplate;
    const int templateCells = tpl.ColCount();
    for (size_t k = 0; k < rowCells_.size(); ++k) {
        RowCell& rc = rowCells_[k];
        // A cell without columns gets no destination; its template content is handled by the
        // second loop.
        if (rc.end <= rc.start) continue;
        TRDTableCellData* dest = t.Cell(cur, rc.start);
        dest->Clear();
        if (static_cast<int>(k) < templateCells)
            MoveItems(*tpl.Cell(0, static_cast<int>(k)), *dest, false);
        rc.remaining = true;
        rc.owner = rc.start;
    }
    // Template cells whose record has no remaining cell, or that have no record at all, still hold
    // content.
    for (int k = 0; k < templateCells; ++k) {
        if (static_cast<size_t>(k) < rowCells_.size() &&
            rowCells_[static_cast<size_t>(k)].remaining)
            continue;
        TRDTableCellData* source = tpl.Cell(0, k);
        if (!source || !source->HasContent()) continue;
        int target = -1;
        // The search looks first at the nearest remaining cell before k, then at the first after
        // k; if neither exists, the content goes to overflow.
        for (int j = std::min(k, static_cast<int>(rowCells_.size())) - 1; j >= 0 && target < 0;
             --j) {
            if (rowCells_[static_cast<size_t>(j)].remaining) target = j;
        }
        for (size_t j = static_cast<size_t>(k) + 1; j < rowCells_.size() && target < 0; ++j) {
            if (rowCells_[j].remaining) target = static_cast<int>(j);
        }
        if (target >= 0) {
            MoveItems(*source, *t.Cell(cur, rowCells_[static_cast<size_t>(target)].start), true);
        } else {
            MoveToOverflow(*source, info);
        }
    }
}

// Horizontal merges: a cell with HMerge 2 joins the cell to its left.
// Vertical merges: a cell with VMerge 2 joins the cell above it.
void TRDRTFTableBuilder::MergeRowCells(TTableInfo& info, const TRDRTFRowProperties& row, int cur) {
    TRDTableItemInfo& t = *info.Table;
    for (size_t k = 0; k < rowCells_.size(); ++k) {
        RowCell& rc = rowCells_[k];
        // Only cells that still hold their own cell and carry HMerge 2 are joined to the left.
        if (!rc.remaining || row.Cells[k].HMerge != 2) continue;
        int owner = -1;
        // Takes the owner of the nearest earlier entry that has one. An absorbed cell records its
        // absorber as owner, so a run of HMerge cells all join the same cell.
        for (size_t j = k; j-- > 0 && owner < 0;) owner = rowCells_[j].owner;
        if (owner < 0) continue;
        t.MergeCellRange(cur, owner, 1, rc.end - owner, false);
        // A null cell at rc.start means the merge absorbed it. Otherwise the cell keeps its own
        // place.
        if (!t.Cell(cur, rc.start)) {
            rc.remaining = false;
            rc.owner = owner;
        }
    }
    if (cur == 0) return;
    for (size_t k = 0; k < rowCells_.size(); ++k) {
        RowCell& rc = rowCells_[k];
        if (!rc.remaining || row.Cells[k].VMerge != 2) continue;
        const TRDCellPlace above = t.CoveringCell(cur - 1, rc.start);
        if (!above.Cell) continue;
        const TRDTableCellData* self = t.Cell(cur, rc.start);
        if (!self) {  // taken in by an earlier merge of this row
            rc.remaining = false;
            continue;
        }
        // The merged span must cover both the cell above and this cell. Example: above at column 1
        // spanning 2, self at column 1 spanning 3 gives max(2, 4-1) = 3.
        const int selfEnd = rc.start + self->ColSpan;
        const int colSpan = std::max(above.Cell->ColSpan, selfEnd - above.Col);
        // The merge starts at the covering cell's own origin row, so a cell merged vertically
        // earlier extends downward.
        t.MergeCellRange(above.Row, above.Col, cur - above.Row + 1, colSpan, false);
        if (!t.Cell(cur, rc.start)) rc.remaining = false;
    }
}

void TRDRTFTableBuilder::SetCellProperties(TTableInfo& info, TRDTableCellData& cell,
                                           const TRDRTFCellProperties& record, int32_t leftTwips,
                                           int32_t rightTwips, int32_t rowHeight) {
    const TRDTwipScale& scale = host_.Scale();
    cell.Color = record.Color;
    // With fixed sizes, the record's height is copied as it is. Otherwise a positive row height is
    // scaled, and a zero or negative one leaves the height unchanged.
    if (info.FixedSizes) {
        cell.BestHeight = record.BestHeight;
    } else if (rowHeight > 0) {
        cell.BestHeight = scale(rowHeight);
    }
    const TRDRTFParaBorder& b = record.Border;
    cell.VisibleBorders.Left = b.HasSide(rtf_side_Left);
    cell.VisibleBorders.Top = b.HasSide(rtf_side_Top);
    cell.VisibleBorders.Right = b.HasSide(rtf_side_Right);
    cell.VisibleBorders.Bottom = b.HasSide(rtf_side_Bottom);
    auto colorOf = [&b](int first, int second) {
        if (b.HasSide(first)) return b.Sides[static_cast<size_t>(first)]->Color;
        if (b.HasSide(second)) return b.Sides[static_cast<size_t>(second)]->Color;
        return clNone;
    };
    // The cell's dark colour comes from left, else top, and its light colour from right, else
    // bottom. Sides without a border give clNone.
    cell.BorderColor = colorOf(rtf_side_Left, rtf_side_Top);
    cell.BorderLightColor = colorOf(rtf_side_Right, rtf_side_Bottom);

    if (info.FixedSizes) {
        cell.BestWidth = record.BestWidth;
    } else {
        if (record.BestWidth != 0) info.WidthsGiven = true;
        // Before any record gives a width, the cell's width comes from its boundary span. Once one
        // does, widths come from records, with negative values read as fiftieths of a percent.
        if (!info.WidthsGiven) {
            cell.BestWidth = scale(int64_t{rightTwips} - leftTwips);
        } else if (record.BestWidth < 0) {
            cell.BestWidth = RoundRatio(record.BestWidth, 50);  // fiftieths of a percent
        } else {
            cell.BestWidth = scale(record.BestWidth);
        }
    }
    switch (record.VAlign) {
        case 1: cell.VAlign = rdcBottom; break;
        case 2: cell.VAlign = rdcMiddle; break;
        default: cell.VAlign = rdcTop; break;
    }

    bool haveColor = false;
    TColor firstColor = 0;
    // Adds the width of each bordered side to the sums for the table's cell border width. The
    // colours compared are the sides of this one cell.
    for (int side = 0; side < 4; ++side) {
        if (!b.HasSide(side)) continue;
        const TRDRTFBorderSide& s = *b.Sides[static_cast<size_t>(side)];
        info.CellBorderSum += s.Width;
        ++info.CellBorderCount;
        if (!haveColor) {
            firstColor = s.Color;
            haveColor = true;
        } else if (s.Color != firstColor) {
            info.UniformCellBorderColors = false;
        }
    }
}

void TRDRTFTableBuilder::TableEnd(const TRDRTFReader& /*reader*/) {
    if (tables_.empty()) return;
    std::unique_ptr<TTableInfo> info = std::move(tables_.back());
    tables_.pop_back();
    // Restoring the outer position makes CurrentCell refer to the enclosing table's template cell
    // again.
    row_ = info->SavedRow;
    column_ = info->SavedColumn;
    FinishTable(*info);

    // Content after the last row end, and content no cell took, follows
    // the table as paragraphs.
    for (auto& [text, item] : info->Overflow) host_.MoveOutItem(text, std::move(item));
    info->Overflow.clear();
    // Content was read after the last row end and never placed; it follows the table too.
    if (!info->RowDone) {
        TRDTableItemInfo& tpl = *info->RowTemplate;
        for (int k = 0; k < tpl.ColCount(); ++k) {
            TRDTableCellData* cell = tpl.Cell(0, k);
            if (!cell || cell->ItemCount() == 0) continue;
            MoveToOverflow(*cell, *info);
        }
        for (auto& [text, item] : info->Overflow) host_.MoveOutItem(text, std::move(item));
        info->Overflow.clear();
    }
    info->RowTemplate->ResetGrid(1, 1);
    info->Table.reset();
    // The state is kept in spare_ so the next TableStart can reuse it.
    spare_.push_back(std::move(info));
}

void TRDRTFTableBuilder::FinishTable(TTableInfo& info) {
    TRDTableItemInfo& t = *info.Table;
    const TRDTwipScale& scale = host_.Scale();

    const int used = std::max(info.UsedEnd, 0);
    // Deletes columns right of the last boundary any row reached. Example: boundaries
    // {0,1440,2880,4320} with UsedEnd 2 delete column 2 of 3.
    if (t.RowCount() > 0 && t.ColCount() > used) t.DeleteColumnsAt(used, t.ColCount() - used);

    if (info.UniformCellBorderColors) t.CellBorderStyle = rdtbColor;
    if (t.BorderColor == t.BorderLightColor) t.BorderStyle = rdtbColor;
    // The padding is averaged over all sides of all placed rows; it must be set before
    // FinishCells, which subtracts it.
    t.CellPadding = info.PaddingCount > 0 ? scale.Ratio(info.PaddingSum, info.PaddingCount) : 0;
    FinishCells(info);
    const bool noSpacing = !info.HasHSpacing && !info.HasVSpacing;
    // Shared borders are hidden only when no row gave any spacing between cells.
    if (noSpacing) HideSharedBorders(t);
    FinishSpacingAndWidths(info);
    // This compares the widths FinishSpacingAndWidths has just set. When cell and table borders
    // match and there is no spacing, the outer border and its spacing are dropped.
    if (noSpacing && t.CellBorderWidth == t.BorderWidth) {
        t.BorderWidth = 0;
        t.BorderHSpacing = 0;
        t.BorderVSpacing = 0;
    }

    t.ParaNo = host_.DefaultParaNo(info.LastAlignment);
    // A table without rows or columns is discarded rather than inserted.
    if (t.RowCount() >= 1 && t.ColCount() >= 1) {
        host_.InsertTable(std::move(info.Table));
    } else {
        info.Table.reset();
    }
}

// Cell widths less the padding, and an empty text item in every empty cell.
void TRDRTFTableBuilder::FinishCells(TTableInfo& info) {
    TRDTableItemInfo& t = *info.Table;
    for (int r = 0; r < t.RowCount(); ++r) {
        for (int c = 0; c < t.ColCount(); ++c) {
            TRDTableCellData* cell = t.Cell(r, c);
            if (!cell) continue;
            // Padding is subtracted only from widths larger than twice the padding, so negative
            // percentage widths and narrow cells keep their value.
            if (!info.FixedSizes && cell->BestWidth > 2 * int64_t{t.CellPadding})
                cell->BestWidth -= 2 * t.CellPadding;
            if (cell->ItemCount() == 0)
                cell->InsertItem(0, {}, TRDTextItemInfo(0, host_.DefaultParaNo(0)));
        }
    }
}

// Borders two cells share are drawn once.
void TRDRTFTableBuilder::HideSharedBorders(TRDTableItemInfo& t) {
    for (int r = 0; r < t.RowCount(); ++r) {
        for (int c = 0; c < t.ColCount(); ++c) {
            TRDTableCellData* cell = t.Cell(r, c);
            if (!cell) continue;
            if (c > 0) {
                // The covering cell is used so that a merged neighbour's border counts as well.
                // When that neighbour draws its right border, this cell drops its left one; the
                // same rule applies to top borders.
                const TRDTableCellData* left = t.CoveringCell(r, c - 1).Cell;
                if (left && left->VisibleBorders.Right) cell->VisibleBorders.Left = false;
            }
            if (r > 0) {
                const TRDTableCellData* above = t.CoveringCell(r - 1, c).Cell;
                if (above && above->VisibleBorders.Bottom) cell->VisibleBorders.Top = false;
            }
        }
    }
}

// Spacing, the table's width and the border widths from the sums of its
// rows.
void TRDRTFTableBuilder::FinishSpacingAndWidths(TTableInfo& info) {
    TRDTableItemInfo& t = *info.Table;
    const TRDTwipScale& scale = host_.Scale();
    if (info.HasVSpacing) {
        // The gaps between rows are averaged over RowCount-1 gaps. Example: 3 rows with a sum of
        // 120 give 60 twips, which are then scaled. A value of -1 is used when no row gave
        // vertical spacing.
        if (t.RowCount() > 1) t.CellVSpacing = scale.Ratio(info.VSpacingSum, t.RowCount() - 1);
        t.BorderVSpacing = scale(info.TopSpacing + info.BottomSpacing);
    } else {
        t.CellVSpacing = -1;
        t.BorderVSpacing = -1;
    }
    // Horizontal spacing is averaged over all rows, including what padding-only rows added.
    t.CellHSpacing =
        info.HasHSpacing && t.RowCount() > 0 ? scale.Ratio(info.HSpacingSum, t.RowCount()) : -1;
    t.BorderHSpacing = t.CellHSpacing;

    if (info.FixedSizes) {
        t.BestWidth = info.TableWidth;
    } else if (info.TableWidth > 0) {
        // The row borders are drawn inside the given width.
        t.BestWidth =
            info.RowBorderCount > 0
                ? scale.Ratio(int64_t{info.TableWidth} * info.RowBorderCount - info.RowBorderSum,
                              info.RowBorderCount)
                : scale(info.TableWidth);
    } else if (info.TableWidth < 0) {
        // A negative width is fiftieths of a percent, as for cells.
        t.BestWidth = RoundRatio(info.TableWidth, 50);
    } else {
        t.BestWidth = 0;
    }

    // The cell and table border widths are averages of the bordered sides only; without such sides
    // they stay unchanged.
    if (info.CellBorderCount > 0)
        t.CellBorderWidth = scale.Ratio(info.CellBorderSum, info.CellBorderCount);
    if (info.RowBorderCount > 0)
        t.BorderWidth = scale.Ratio(info.RowBorderSum, info.RowBorderCount);
}

}  // namespace tovra
