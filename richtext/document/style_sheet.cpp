// Default styles, InvalidItems and paragraph-style matching.
#include "richtext/document/style_sheet.h"

#include "platform/error.h"

namespace tovra {

void ThrowListIndexError(int index) { throw EListError(index); }

namespace {

// The InvalidItems stand out: white text on red, a red border.
void MarkInvalid(TFontInfo& style) {
    style.Color = clWhite;
    style.BackColor = clRed;
}

void MarkInvalid(TParaInfo& style) {
    style.SpaceBefore = 1;
    style.SpaceAfter = 1;
    style.LeftIndent = 1;
    style.RightIndent = 1;
    style.Border.Color = clRed;
    style.Border.Style = rdbSingle;
    style.Border.Width = 2;
    style.Border.BorderOffsets = TRDRect{1, 1, 1, 1};
}

}  // namespace

template <class T>
TRDCollection<T>& TRDCollection<T>::operator=(const TRDCollection& other) {
    // Without this guard, Clear() would set count_ to 0 and the loop would copy nothing, leaving
    // the collection empty.
    if (this == &other) return *this;
    Clear();
    // Add() reuses a kept entry where there is one. For TRDListInfo, the assignment copies Levels
    // through this same operator.
    for (int i = 0; i < other.count_; ++i) Add() = other.At(i);
    return *this;
}

template <class T>
T& TRDCollection<T>::Add() {
    // Positions below entries_.size() hold entries kept from earlier use. count_ never goes past
    // entries_.size(), because only this method raises it.
    if (static_cast<size_t>(count_) < entries_.size()) {
        // Copied from one kept initial entry: the reused entry's strings
        // keep their buffers, where assigning a new T would build and free
        // its strings every time.
        static const T kInitial;
        T& entry = *entries_[static_cast<size_t>(count_)];
        entry = kInitial;
        ++count_;
        return entry;
    }
    // New storage is allocated only when every kept entry is already counted.
    entries_.push_back(std::make_unique<T>());
    ++count_;
    return *entries_.back();
}

template <class T>
T& TRDStyleCollection<T>::InvalidItem() const {
    // The item is built once and cached, so later changes to entry 0 do not reach it. With no
    // entries, it starts from a default T. invalid_ is mutable so that const Items() can build it.
    if (!invalid_) {
        invalid_ = this->Count() > 0 ? std::make_unique<T>(this->At(0)) : std::make_unique<T>();
        MarkInvalid(*invalid_);
    }
    return *invalid_;
}

template class TRDCollection<TRDListLevel>;
template class TRDCollection<TRDListInfo>;
template class TRDCollection<TFontInfo>;
template class TRDCollection<TParaInfo>;
template class TRDStyleCollection<TFontInfo>;
template class TRDStyleCollection<TParaInfo>;

bool TParaInfo::IsSimilarTo(const TParaInfo& o) const {
    return Alignment == o.Alignment && FirstIndent == o.FirstIndent && LeftIndent == o.LeftIndent &&
           RightIndent == o.RightIndent && SpaceBefore == o.SpaceBefore &&
           SpaceAfter == o.SpaceAfter && LineSpacing == o.LineSpacing &&
           LineSpacingType == o.LineSpacingType && Options == o.Options && BiDiMode == o.BiDiMode &&
           NextParaNo == o.NextParaNo && Background.Color == o.Background.Color &&
           Background.BorderOffsets == o.Background.BorderOffsets &&
           Border.Style == o.Border.Style && Border.Color == o.Border.Color &&
           Border.Width == o.Border.Width && Border.InternalWidth == o.Border.InternalWidth &&
           Border.BorderOffsets == o.Border.BorderOffsets &&
           Border.VisibleBorders == o.Border.VisibleBorders;
}

int TParaInfos::FindSuchParaStyle(int baseStyleNo, const TParaInfo& style) const {
    // The base style is tried first so it wins over an earlier equal style. For example, if styles
    // 0 and 2 both match, base 2 gives 2, while base -1 (or 5 with 3 styles) gives 0.
    if (InRange(baseStyleNo) && At(baseStyleNo).IsSimilarTo(style)) return baseStyleNo;
    for (int i = 0; i < Count(); ++i) {
        if (i != baseStyleNo && At(i).IsSimilarTo(style)) return i;
    }
    return -1;
}

TRDStyle::TRDStyle() {
    ResetTextStyles();
    ResetParaStyles();
}

void TRDStyle::ResetTextStyles() {
    TextStyles.Clear();
    // Entry 0 keeps every TFontInfo default and gets only its name.
    TextStyles.Add().StyleName = "Normal text";
    struct Default {
        const char* name;
        TFontStyle style;
        TColor color;
        bool jump;
    };
    static constexpr Default kDefaults[] = {
        {"Heading", fsBold, clBlue, false},      {"Subheading", fsBold, clNavy, false},
        {"Keywords", fsItalic, clMaroon, false}, {"Jump 1", fsUnderline, clGreen, true},
        {"Jump 2", fsUnderline, clGreen, true},
    };
    for (const Default& d : kDefaults) {
        TFontInfo& s = TextStyles.Add();
        s.StyleName = d.name;
        s.Style.Include(d.style);
        s.Color = d.color;
        if (d.jump) {
            s.Jump = true;
            // The sheet's JumpCursor is copied at reset time, so changing JumpCursor later does
            // not update these styles.
            s.JumpCursor = JumpCursor;
        }
    }
}

void TRDStyle::ResetParaStyles() {
    ParaStyles.Clear();
    // Entry 0 is a default TParaInfo ("Paragraph Style"), so "Centered" is paragraph style 1.
    ParaStyles.Add();
    TParaInfo& centered = ParaStyles.Add();
    centered.StyleName = "Centered";
    centered.Alignment = rdaCenter;
}

}  // namespace tovra
