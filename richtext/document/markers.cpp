// The marker list and the numbering of list markers.
#include <algorithm>

#include "platform/error.h"
#include "richtext/document/document.h"

namespace tovra {

const TRDListLevel* MarkerLevel(const TRDStyle& style, const TRDMarkerItemInfo& marker) {
    const int index = MarkerLevelIndex(style, marker);
    // MarkerLevelIndex has already checked the list number and clamped the level, so Items gets a
    // valid index.
    return index < 0 ? nullptr : &style.ListStyles.Items(marker.ListNo).Levels.Items(index);
}

int MarkerLevelIndex(const TRDStyle& style, const TRDMarkerItemInfo& marker) {
    if (!style.ListStyles.InRange(marker.ListNo)) return -1;
    const int count = style.ListStyles.Items(marker.ListNo).Levels.Count();
    if (count == 0) return -1;
    // Levels are clamped, not rejected: Level 5 with three levels gives 2, and a negative Level
    // gives 0.
    return std::clamp(marker.Level, 0, count - 1);
}

TRDMarkerItemInfo::~TRDMarkerItemInfo() {
    if (list_) list_->Remove(this);
}

TRDMarkerItemInfo* TRDMarkerList::Items(int index) const {
    if (index < 0 || index >= Count()) throw EListError(index);
    return markers_[static_cast<size_t>(index)];
}

int TRDMarkerList::IndexOf(const TRDMarkerItemInfo* marker) const {
    // A null marker, or one held by another list, gives -1 without a search.
    if (!marker || marker->list_ != this) return -1;
    // Markers are mostly looked up near the end, where new ones are added.
    for (size_t i = markers_.size(); i-- > 0;) {
        if (markers_[i] == marker) return static_cast<int>(i);
    }
    return -1;
}

void TRDMarkerList::Insert(int position, TRDMarkerItemInfo* marker) {
    // A marker listed elsewhere leaves that list first, so it is in at most one list. The position
    // is clamped, so -3 inserts first and anything past Count appends.
    if (marker->list_) marker->list_->Remove(marker);
    position = std::clamp(position, 0, Count());
    markers_.insert(markers_.begin() + position, marker);
    marker->list_ = this;
}

void TRDMarkerList::Remove(TRDMarkerItemInfo* marker) {
    const int at = IndexOf(marker);
    if (at < 0) return;
    markers_.erase(markers_.begin() + at);
    marker->list_ = nullptr;
}

void TRDMarkerList::Clear() {
    // The markers are only unlinked; none is freed.
    for (TRDMarkerItemInfo* m : markers_) m->list_ = nullptr;
    markers_.clear();
}

void TRDMarkerList::NumberFrom(int position, const TRDStyle* style) {
    // Renumbers from `position` on, and only the markers of that position's list. A marker with no
    // list (-1) numbers nothing.
    if (position < 0 || position >= Count()) return;
    const int32_t list = markers_[static_cast<size_t>(position)]->ListNo;
    if (list < 0) return;
    static const TRDListLevel kDefaultLevel;
    for (int p = position; p < Count(); ++p) {
        TRDMarkerItemInfo& m = *markers_[static_cast<size_t>(p)];
        if (m.ListNo != list) continue;
        // A resetting marker takes its own StartFrom and looks at no earlier marker.
        if (m.ResetCounter) {
            m.Counter = m.StartFrom;
            continue;
        }
        // Without a style or a resolvable level, the default level's StartFrom and options apply.
        const TRDListLevel* found = style ? MarkerLevel(*style, m) : nullptr;
        const TRDListLevel& level = found ? *found : kDefaultLevel;
        m.Counter = level.StartFrom;
        // Walks back to the nearest marker of the same list that settles the counter. The same
        // Level gives that marker's counter plus one, and a lower Level with level reset restarts
        // at StartFrom. Levels are compared as stored, not as clamped.
        for (int q = p - 1; q >= 0; --q) {
            const TRDMarkerItemInfo& earlier = *markers_[static_cast<size_t>(q)];
            if (earlier.ListNo != list) continue;
            if (earlier.Level == m.Level) {
                m.Counter = earlier.Counter + 1;
                break;
            }
            if (earlier.Level < m.Level && level.Options.Has(rdloLevelReset)) {
                m.Counter = level.StartFrom;
                break;
            }
            // A deeper earlier marker does not end the walk. The counter becomes StartFrom + 1
            // unless a marker further back settles it.
            if (earlier.Level > m.Level) m.Counter = level.StartFrom + 1;
        }
    }
}

}  // namespace tovra
