// Item list, paragraph rules of appending, and marker registration.
#include "richtext/document/document.h"

#include <algorithm>
#include <cstring>

#include "platform/error.h"
#include "richtext/document/table.h"

namespace tovra {

TCustomRDData::~TCustomRDData() = default;

// Checks against count_, not slots_.size(): slots past count_ are spare slots kept for reuse and
// hold no item.
void TCustomRDData::CheckIndex(int index) const {
    if (index < 0 || index >= count_) throw EListError(index);
}

TCustomRDItemInfo& TCustomRDData::GetItem(int index) {
    CheckIndex(index);
    return slots_[static_cast<size_t>(index)].item();
}

const TCustomRDItemInfo& TCustomRDData::GetItem(int index) const {
    CheckIndex(index);
    return slots_[static_cast<size_t>(index)].item();
}

std::string& TCustomRDData::ItemText(int index) {
    CheckIndex(index);
    return slots_[static_cast<size_t>(index)].text;
}

const std::string& TCustomRDData::GetItemText(int index) const {
    CheckIndex(index);
    return slots_[static_cast<size_t>(index)].text;
}

// A marker leaves the marker list before it is freed, so the list never keeps a pointer to a freed
// object. clear() empties the text but keeps its buffer for the next fill. For a text item only
// the text is cleared.
void TCustomRDData::ReleaseItem(Slot& slot) {
    if (slot.owned) {
        if (slot.owned->StyleNo == rdkListMarker) {
            if (TRDMarkerList* markers = GetMarkers())
                markers->Remove(static_cast<TRDMarkerItemInfo*>(slot.owned.get()));
        }
        slot.owned.reset();
    }
    slot.text.clear();
}

// The slots stay in slots_; resetting count_ turns them all into spares that OpenSlot hands out
// again.
void TCustomRDData::Clear() {
    for (int i = 0; i < count_; ++i) ReleaseItem(slots_[static_cast<size_t>(i)]);
    count_ = 0;
}

// Makes room at `index` (0 … count_) and returns the slot there, reusing a
// spare slot (and its text buffer) when one is left from an earlier fill.
TCustomRDData::Slot& TCustomRDData::OpenSlot(int index) {
    // Precondition: index is in 0 … count_ (callers check it). The spare slot at count_-1 is
    // rotated down to index, and the items from index on move up one. Example: count_ 3, slots
    // [A,B,C,S], index 1 gives [A,S,B,C]. emplace_back may reallocate, which is why references to
    // items last only until the list changes.
    if (static_cast<size_t>(count_) == slots_.size()) slots_.emplace_back();
    ++count_;
    if (index != count_ - 1) {
        std::rotate(slots_.begin() + index, slots_.begin() + (count_ - 1), slots_.begin() + count_);
    }
    return slots_[static_cast<size_t>(index)];
}

// A text item handed over by pointer is copied into the slot, and the heap object is freed when
// `item` goes out of scope. Any other item is attached to this document and owned by the slot.
void TCustomRDData::StoreOwned(Slot& slot, std::unique_ptr<TCustomRDItemInfo> item) {
    if (auto* text = dynamic_cast<TRDTextItemInfo*>(item.get())) {
        slot.textItem = *text;
        slot.owned.reset();
    } else {
        item->AttachToDocument(this);
        slot.owned = std::move(item);
    }
}

void TCustomRDData::InsertItem(int index, std::string_view text,
                               std::unique_ptr<TCustomRDItemInfo> item) {
    if (index < 0 || index > count_) throw EListError(index);
    // The index is checked first, so a bad index throws even when the item is null.
    if (!item) return;
    Slot& slot = OpenSlot(index);
    slot.text.assign(text.data(), text.size());
    StoreOwned(slot, std::move(item));
}

void TCustomRDData::InsertItem(int index, std::string_view text, const TRDTextItemInfo& item) {
    if (index < 0 || index > count_) throw EListError(index);
    Slot& slot = OpenSlot(index);
    slot.text.assign(text.data(), text.size());
    slot.textItem = item;
}

// Example: count_ 5, index 3, count 3 needs items 3 … 5; since 3 > 2 it raises EListError(5). The
// freed slots are rotated behind the live items and become spares.
void TCustomRDData::DeleteItems(int index, int count) {
    if (count <= 0) return;
    CheckIndex(index);
    if (count > count_ - index) throw EListError(index + count - 1);
    for (int i = index; i < index + count; ++i) ReleaseItem(slots_[static_cast<size_t>(i)]);
    std::rotate(slots_.begin() + index, slots_.begin() + index + count, slots_.begin() + count_);
    count_ -= count;
}

std::unique_ptr<TCustomRDItemInfo> TCustomRDData::ExtractItem(int index, std::string& text) {
    CheckIndex(index);
    Slot& slot = slots_[static_cast<size_t>(index)];
    // The swap hands over the text buffer without copying; the slot then holds the caller's old
    // text, which is cleared.
    text.swap(slot.text);
    slot.text.clear();
    // A text item lives inside the slot, so a heap copy is made. ReleaseItem is not called, so a
    // marker stays in the marker list.
    std::unique_ptr<TCustomRDItemInfo> item =
        slot.owned ? std::move(slot.owned) : std::make_unique<TRDTextItemInfo>(slot.textItem);
    std::rotate(slots_.begin() + index, slots_.begin() + index + 1, slots_.begin() + count_);
    --count_;
    return item;
}

// Must run before OpenSlot of the new item, because it may itself append an empty text item that
// has to come first.
void TCustomRDData::PrepareAppend(TCustomRDItemInfo& item) {
    // Markers and tables always start a paragraph: the writers rely on it.
    const bool mayJoin = item.StyleNo != rdkListMarker && !item.OccupiesWholeLine();
    // Markers and whole-line items with ParaNo -1 get 0, so they skip the joining branch below.
    if (item.ParaNo == -1 && !mayJoin) item.ParaNo = 0;
    // Joining takes the last item's paragraph number and returns early, so no empty item is
    // inserted and the flags are left as they are.
    if (item.ParaNo == -1 && count_ > 0) {
        const TCustomRDItemInfo& last = slots_[static_cast<size_t>(count_ - 1)].item();
        if (!last.OccupiesWholeLine()) {
            item.SetFlag(rdifJoinsPrevious);
            item.ParaNo = last.ParaNo;
            return;
        }
    }
    // An item that starts a paragraph right after a list marker gets an empty text item (style 0,
    // ParaNo -1) appended first.
    if (count_ > 0 && slots_[static_cast<size_t>(count_ - 1)].item().StyleNo == rdkListMarker) {
        AddText({}, 0, -1);
    }
    item.ClearFlag(rdifJoinsPrevious);
    if (item.HasFlag(rdifLineBreak) && item.OccupiesWholeLine()) item.ClearFlag(rdifLineBreak);
    // This also covers the first item of an empty document given ParaNo -1.
    if (item.ParaNo == -1) item.ParaNo = 0;
}

void TCustomRDData::AddItem(std::string_view text, std::unique_ptr<TCustomRDItemInfo> item) {
    if (!item) return;
    PrepareAppend(*item);
    Slot& slot = OpenSlot(count_);
    slot.text.assign(text.data(), text.size());
    StoreOwned(slot, std::move(item));
}

void TCustomRDData::AddItem(std::string_view text, const TRDTextItemInfo& item) {
    // A copy, because PrepareAppend changes ParaNo and flags and the caller's item must stay as it
    // was.
    TRDTextItemInfo copy = item;
    PrepareAppend(copy);
    Slot& slot = OpenSlot(count_);
    slot.text.assign(text.data(), text.size());
    slot.textItem = copy;
}

// Each tab becomes a fixed run of spaces, not a jump to a tab stop. With SpacesInTab 4, "a\tb"
// becomes "a    b". A negative setting counts as 0, which removes tabs.
void TCustomRDData::AppendExpandingTabs(std::string& out, std::string_view text) const {
    if (text.empty()) return;
    const TRDStyle* style = GetStyle();
    const size_t spaces = style ? static_cast<size_t>(std::max<int16_t>(style->SpacesInTab, 0)) : 8;
    const char* p = text.data();
    const char* const end = p + text.size();
    while (const void* tab = std::memchr(p, '\t', static_cast<size_t>(end - p))) {
        const char* t = static_cast<const char*>(tab);
        out.append(p, static_cast<size_t>(t - p));
        out.append(spaces, ' ');
        p = t + 1;
    }
    out.append(p, static_cast<size_t>(end - p));
}

void TCustomRDData::AddText(std::string_view text, int32_t styleNo, int32_t paraNo) {
    TRDTextItemInfo item(styleNo, paraNo);
    PrepareAppend(item);
    Slot& slot = OpenSlot(count_);
    slot.textItem = item;
    // A reused spare slot may still hold an earlier entry's text.
    slot.text.clear();
    AppendExpandingTabs(slot.text, text);
}

// ---- markers ----

namespace {

// Declared ahead because it and LastMarkerUpTo call each other for tables nested in cells.
TRDMarkerItemInfo* LastMarkerInTable(const TRDTableItemInfo& table);

// The nearest registered list marker at or before item `from` of `doc`
// (markers never registered are passed over), looking into
// tables from their last cell to their first.
TRDMarkerItemInfo* LastMarkerUpTo(const TCustomRDData& doc, int from) {
    // A `from` of -1 (an empty document or cell) finds nothing. A table is searched at its own
    // position, since its contents come before the items after it.
    for (int i = from; i >= 0; --i) {
        const TCustomRDItemInfo& item = doc.GetItem(i);
        if (item.StyleNo == rdkListMarker &&
            static_cast<const TRDMarkerItemInfo&>(item).InMarkerList()) {
            return const_cast<TRDMarkerItemInfo*>(static_cast<const TRDMarkerItemInfo*>(&item));
        }
        if (item.StyleNo == rdkTable) {
            if (TRDMarkerItemInfo* m =
                    LastMarkerInTable(static_cast<const TRDTableItemInfo&>(item)))
                return m;
        }
    }
    return nullptr;
}

TRDMarkerItemInfo* LastMarkerInTable(const TRDTableItemInfo& table) {
    for (int r = table.RowCount() - 1; r >= 0; --r) {
        const auto& cells = table.Rows()[static_cast<size_t>(r)].Cells;
        for (int c = static_cast<int>(cells.size()) - 1; c >= 0; --c) {
            const TRDTableCellData* cell = cells[static_cast<size_t>(c)].get();
            if (!cell) continue;
            if (TRDMarkerItemInfo* m = LastMarkerUpTo(*cell, cell->ItemCount() - 1)) return m;
        }
    }
    return nullptr;
}

// The nearest registered list marker before item `index` of `doc` in
// document order: back through the document; from the start of a cell, back
// through the cells before it in its table (row-major order) and then on
// before the table in the table's document. A table that is not yet part of
// its document (still being built) counts as that document's last item.
TRDMarkerItemInfo* PrecedingMarker(const TCustomRDData* doc, int index) {
    int from = index - 1;
    while (doc) {
        if (TRDMarkerItemInfo* m = LastMarkerUpTo(*doc, from)) return m;
        const TRDTableItemInfo* table = doc->OwnerTable();
        if (!table) return nullptr;
        // Only a cell has an OwnerTable, so this document is a TRDTableCellData.
        const TRDTableCellData* cell = static_cast<const TRDTableCellData*>(doc);
        bool passed = false;
        // Cells are walked from last to first. Those after this cell are skipped until it is
        // found; if it is never found, no other cell is searched.
        for (int r = table->RowCount() - 1; r >= 0; --r) {
            const auto& cells = table->Rows()[static_cast<size_t>(r)].Cells;
            for (int c = static_cast<int>(cells.size()) - 1; c >= 0; --c) {
                const TRDTableCellData* other = cells[static_cast<size_t>(c)].get();
                if (!other) continue;
                if (other == cell) {
                    passed = true;
                    continue;
                }
                if (!passed) continue;
                if (TRDMarkerItemInfo* m = LastMarkerUpTo(*other, other->ItemCount() - 1)) return m;
            }
        }
        const TCustomRDData* parent = table->ParentData;
        if (!parent) return nullptr;
        // If the table is not among the parent's items, `at` stays ItemCount and the whole parent
        // is searched. The loop then climbs again if the parent is itself a cell.
        int at = parent->ItemCount();
        for (int i = parent->ItemCount() - 1; i >= 0; --i) {
            if (&parent->GetItem(i) == table) {
                at = i;
                break;
            }
        }
        doc = parent;
        from = at - 1;
    }
    return nullptr;
}

}  // namespace

void TCustomRDData::RegisterMarker(int index) {
    CheckIndex(index);
    TCustomRDItemInfo& item = GetItem(index);
    if (item.StyleNo != rdkListMarker) return;
    TRDMarkerList* markers = GetMarkers();
    auto* marker = static_cast<TRDMarkerItemInfo*>(&item);
    if (!markers || marker->InMarkerList()) return;
    const TRDMarkerItemInfo* before = PrecedingMarker(this, index);
    // Inserting right after the nearest earlier registered marker keeps the list in document
    // order; with none before it, the marker goes first.
    const int position = before ? markers->IndexOf(before) + 1 : 0;
    markers->Insert(position, marker);
    // Counters of later markers of the same list may change, so numbering runs from the new
    // position on.
    markers->NumberFrom(position, GetStyle());
}

void TCustomRDData::RenumberMarkers(int index) {
    CheckIndex(index);
    TCustomRDItemInfo& item = GetItem(index);
    if (item.StyleNo != rdkListMarker) return;
    TRDMarkerList* markers = GetMarkers();
    if (!markers) return;
    const int position = markers->IndexOf(static_cast<TRDMarkerItemInfo*>(&item));
    // A marker that was never registered is left alone.
    if (position >= 0) markers->NumberFrom(position, GetStyle());
}

// Items are freed here while markers_ still exists. The base destructor runs only after markers_
// is destroyed, and it does not release items through ReleaseItem.
TRichDocRDData::~TRichDocRDData() { TRichDocRDData::Clear(); }

void TRichDocRDData::Clear() {
    // The marker list is emptied first, so the item frees that follow find their markers already
    // gone from it.
    markers_.Clear();
    TCustomRDData::Clear();
}

}  // namespace tovra
