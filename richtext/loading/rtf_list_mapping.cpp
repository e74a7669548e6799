// List mapping of the document builder: the lists and list overrides of the
// RTF header and the old-style paragraph numbering onto list styles of the
// style sheet, and the list markers of paragraphs.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ansi_char_tables.h"
#include "richtext/loading/rtf_builder_internal.h"

namespace tovra {

using namespace rtf_builder_detail;

namespace {

// The list type of an RTF list level or numbering marker.
TRDListType ListTypeOf(uint8_t rtfType) {
    switch (rtfType) {
        case 1: return rdlstLowerAlpha;
        case 2: return rdlstUpperAlpha;
        case 3: return rdlstLowerRoman;
        case 4: return rdlstUpperRoman;
        case 5: return rdlstBullet;
        default: return rdlstDecimal;
    }
}

TRDMarkerAlignment MarkerAlignmentOf(uint8_t rtfAlignment) {
    switch (rtfAlignment) {
        case 1: return rdmaRight;
        case 2: return rdmaCenter;
        default: return rdmaLeft;
    }
}

// The marker format of an RTF level text (without its length prefix): a
// byte n below 10 is the placeholder of level n, written "%n:s"; level 0
// is written "%s" (`zeroAsIndex` false) or "%0:s" (true).
std::string FormatOfLevelText(std::string_view levelText, bool zeroAsIndex) {
    std::string out;
    for (size_t i = 1; i < levelText.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(levelText[i]);
        if (c < 10) {
            if (c == 0 && !zeroAsIndex) {
                out += "%s";
            } else {
                out += '%';
                out += static_cast<char>('0' + c);
                out += ":s";
            }
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

bool SameMarkerFont(const TRDMarkerFont& a, const TRDMarkerFont& b) {
    return a.Style == b.Style && a.Color == b.Color && a.Size == b.Size &&
           EqualsIgnoringAnsiCase(a.Name, b.Name);
}

}  // namespace

// Nothing is inserted, and false is returned, when styles are taken as specified, or when the
// paragraph has neither an old-style marker above level 0 nor a list override index inside the
// override table.
bool TRDRTFDocumentBuilder::InsertParagraphMarker(int32_t paraNo) {
    if (!AddStyles(settings_.ParaStyleMode)) return false;
    const TRDRTFParaProperties& pp = reader_.State().ParaProps;
    // A paragraph without old-style numbering forgets the list style chosen for every level, so
    // old-style numbering after it picks its style again and restarts its count.
    if (!pp.Marker) levelListStyles_.fill(-1);
    if (pp.Marker && pp.Marker->Level > 0) {
        // Old-style numbering (pn): the list style is chosen at the next
        // marker update, when the marker's font is known.
        const int32_t level = pp.Marker->Level;
        // The marker restarts when no list style has been chosen for its level since the last
        // unnumbered paragraph. A level above 11 always restarts, and the short-circuit keeps
        // level - 1 in range for the 11-entry array.
        const bool reset = level > 11 || levelListStyles_[static_cast<size_t>(level - 1)] < 0;
        // The list number and level stay -1 here. MarkerUpdate sets them later from the marker's
        // font, and the insertion passes numberedMarker true, unlike the list-override marker
        // below.
        auto marker = std::make_unique<TRDMarkerItemInfo>(-1, -1, pp.Marker->Start, reset);
        marker->ParaNo = paraNo;
        // The reference is taken before the unique_ptr is moved, because InsertRunItem receives
        // both the item and its ownership.
        TRDMarkerItemInfo& ref = *marker;
        InsertRunItem({}, ref, std::move(marker), rtf_ts_NewPara, false, true);
        return true;
    }
    const TRDRTFListOverrideTable97& overrides = reader_.ListOverrides();
    if (pp.ListOverrideIndex < 0 || static_cast<size_t>(pp.ListOverrideIndex) >= overrides.size())
        return false;
    // The list map is built at the first list paragraph and then reused for as long as
    // listMapBuilt_ stays true.
    if (!listMapBuilt_) BuildListMap(reader_);
    const TRDRTFListOverride97& ov = overrides[static_cast<size_t>(pp.ListOverrideIndex)];
    const int32_t level = pp.ListLevel;
    int32_t startFrom = 1;
    bool reset = false;
    // A level outside the override's levels keeps the defaults: count from 1, no reset.
    if (level >= 0 && static_cast<size_t>(level) < ov.Levels.size()) {
        startFrom = ov.Levels[static_cast<size_t>(level)].Start;
        reset = ov.Levels[static_cast<size_t>(level)].StartOverridden;
    }
    int32_t listNo = -1;
    // A list index outside the map leaves the marker without a list style (-1).
    if (ov.ListIndex >= 0 && static_cast<size_t>(ov.ListIndex) < listMap_.size()) {
        listNo = listMap_[static_cast<size_t>(ov.ListIndex)];
        // A marker names only a list style that has levels.
        if (listNo >= 0 && style_->ListStyles.Items(listNo).Levels.Count() == 0) listNo = -1;
    }
    // Example: an override whose list maps to style 5, at level 1 with an overridden start of 3,
    // gives the marker (5, 1, 3, true).
    auto marker = std::make_unique<TRDMarkerItemInfo>(listNo, level, startFrom, reset);
    marker->ParaNo = paraNo;
    TRDMarkerItemInfo& ref = *marker;
    InsertRunItem({}, ref, std::move(marker), rtf_ts_NewPara, false, false);
    return true;
}

// Fills `out` from one RTF list level, converting twips to pixels through scale_. The level starts
// from a default TRDListLevel, so the reset option is changed only for levels that do not restart.
void TRDRTFDocumentBuilder::WantedLevelOf(const TRDRTFReader& reader,
                                          const TRDRTFListLevel97& source, WantedLevel& out) const {
    TRDListLevel& v = out.level;
    v = TRDListLevel();
    v.ListType = ListTypeOf(source.ListType);
    v.StartFrom = source.Start;
    v.MarkerAlignment = MarkerAlignmentOf(source.Alignment);
    v.LeftIndent = scale_(source.LeftIndent);
    // The marker indent is the left indent plus the signed first indent, so left 48 px and first
    // -24 px give 24 px. Clamp32 keeps the 64-bit sum from wrapping.
    v.MarkerIndent = Clamp32(int64_t{v.LeftIndent} + scale_(source.FirstIndent));
    // FirstIndent holds the tab position relative to the left indent: a tab at 72 px with left 48
    // px gives 24 px.
    v.FirstIndent = Clamp32(int64_t{scale_(source.TabPosition)} - v.LeftIndent);
    if (source.NoRestart) v.Options.Exclude(rdloLevelReset);
    if (source.Legal) v.Options.Include(rdloLegalStyleNumbering);
    v.Font.Style = FontStylesOf(source.FontStyle);
    v.Font.Color = source.Color;
    v.Font.Size = source.FontSize;
    const TRDRTFFontList& fonts = reader.Fonts();
    // When the font index is outside the font table, the name and charset keep their defaults.
    const TRDRTFFont* font =
        source.FontIndex >= 0 && static_cast<size_t>(source.FontIndex) < fonts.size()
            ? &fonts[static_cast<size_t>(source.FontIndex)]
            : nullptr;
    if (font) {
        v.Font.Name = font->Name;
        v.Font.Charset = font->Charset;
    }
    // Both ways of writing level 0 are kept because LevelMatches accepts a style that uses either
    // "%s" or "%0:s".
    v.FormatString = FormatOfLevelText(source.LevelText, false);
    out.altFormat = FormatOfLevelText(source.LevelText, true);
    // A bullet is examined only when its wide level text has exactly two units: the length prefix
    // and one character.
    if (v.ListType == rdlstBullet && source.LevelTextW.size() == 2) {
        const char16_t ch = source.LevelTextW[1];
        const bool symbol =
            font && EqualsIgnoringAnsiCase(font->Name, "Symbol") && ch >= 0xF0A1 && ch <= 0xF0FE;
        const bool wingdings =
            font && EqualsIgnoringAnsiCase(font->Name, "Wingdings") && ch >= 0xF021 && ch <= 0xF0FF;
        // A Symbol or Wingdings private-area character loses its 0xF000 offset and becomes an
        // 8-bit bullet. Any other character, or the same character in any other font, becomes a
        // Unicode bullet kept in FormatStringW.
        if (symbol || wingdings) {
            // A symbol-font bullet is the font's own 8-bit character.
            v.FormatString.assign(1, static_cast<char>(ch - 0xF000));
            out.altFormat = v.FormatString;
        } else {
            v.ListType = rdlstUnicodeBullet;
            v.FormatStringW.assign(1, ch);
        }
    }
}

// The options are compared with the RTF flags rather than with the wanted level. The wide format
// is compared only for Unicode bullets.
bool TRDRTFDocumentBuilder::LevelMatches(const TRDListLevel& e, const WantedLevel& wanted,
                                         const TRDRTFListLevel97& source) const {
    const TRDListLevel& v = wanted.level;
    return e.ListType == v.ListType && e.StartFrom == v.StartFrom &&
           e.MarkerAlignment == v.MarkerAlignment && e.LeftIndent == v.LeftIndent &&
           e.MarkerIndent == v.MarkerIndent && e.FirstIndent == v.FirstIndent &&
           e.Options.Has(rdloLevelReset) == !source.NoRestart &&
           e.Options.Has(rdloLegalStyleNumbering) == source.Legal &&
           SameMarkerFont(e.Font, v.Font) &&
           (e.FormatString == v.FormatString || e.FormatString == wanted.altFormat) &&
           (v.ListType != rdlstUnicodeBullet || e.FormatStringW == v.FormatStringW);
}

// Each RTF list goes to the first unused list style whose leading levels all match, or to a new
// style. Through listStyleUsed_, no two lists share a style within one map, and levels beyond the
// list's count are not compared.
void TRDRTFDocumentBuilder::BuildListMap(const TRDRTFReader& reader) {
    listMapBuilt_ = true;
    const TRDRTFListTable97& lists = reader.ListTable();
    TRDListInfos& styles = style_->ListStyles;
    listMap_.assign(lists.size(), -1);
    listStyleUsed_.assign(static_cast<size_t>(styles.Count()), 0);
    for (size_t l = 0; l < lists.size(); ++l) {
        const TRDRTFList97& list = lists[l];
        // wanted_ only ever grows and is reused from list to list. For each list, only its first
        // Levels.size() entries are filled and read.
        if (wanted_.size() < list.Levels.size()) wanted_.resize(list.Levels.size());
        for (size_t k = 0; k < list.Levels.size(); ++k)
            WantedLevelOf(reader, list.Levels[k], wanted_[k]);
        int32_t found = -1;
        for (int i = 0; i < styles.Count() && found < 0; ++i) {
            if (listStyleUsed_[static_cast<size_t>(i)]) continue;
            const TRDListInfo& s = styles.Items(i);
            if (static_cast<size_t>(s.Levels.Count()) < list.Levels.size()) continue;
            bool match = true;
            for (size_t k = 0; k < list.Levels.size() && match; ++k) {
                match =
                    LevelMatches(s.Levels.Items(static_cast<int>(k)), wanted_[k], list.Levels[k]);
            }
            if (match) found = i;
        }
        if (found < 0) {
            // The new style takes the wanted levels. The alternative formats are used only for
            // matching and are not stored.
            TRDListInfo& s = styles.Add();
            for (size_t k = 0; k < list.Levels.size(); ++k) s.Levels.Add() = wanted_[k].level;
            found = styles.Count() - 1;
            // The new style gets its own flag, so listStyleUsed_ keeps one flag for each style.
            listStyleUsed_.push_back(0);
        }
        listStyleUsed_[static_cast<size_t>(found)] = 1;
        listMap_[l] = found;
    }
}

// Returns -1 when the level is outside 1..11 or the font index is outside the font table.
// Otherwise it returns the style chosen for the level, or searches for one and stores the result
// in levelListStyles_.
int32_t TRDRTFDocumentBuilder::ListStyleForMarker(const TRDRTFReader& reader,
                                                  const TRDRTFMarkerProperties& marker) {
    const int32_t level = marker.Level;
    if (level < 1 || level > 11) return -1;
    const TRDRTFFontList& fonts = reader.Fonts();
    if (marker.FontIndex < 0 || static_cast<size_t>(marker.FontIndex) >= fonts.size()) return -1;
    int32_t& chosen = levelListStyles_[static_cast<size_t>(level - 1)];
    // Levels 1 to 10 reuse their stored choice until an unnumbered paragraph clears it. Level 11
    // is searched again on each call.
    if (level <= 10 && chosen >= 0) return chosen;

    TRDListLevel w;
    std::string altFormat;
    WantedMarkerLevel(reader, marker, w, altFormat);

    TRDListInfos& styles = style_->ListStyles;
    int32_t result = -1;
    // Only the first level of each style is compared, and StartFrom and the options are not.
    // Styles that BuildListMap assigned to lists may still be chosen.
    for (int i = 0; i < styles.Count() && result < 0; ++i) {
        const TRDListInfo& s = styles.Items(i);
        if (s.Levels.Count() < 1) continue;
        const TRDListLevel& e = s.Levels.Items(0);
        if (e.ListType == w.ListType && e.MarkerAlignment == w.MarkerAlignment &&
            e.LeftIndent == w.LeftIndent && e.MarkerIndent == w.MarkerIndent &&
            e.FirstIndent == w.FirstIndent && SameMarkerFont(e.Font, w.Font) &&
            (e.FormatString == w.FormatString || e.FormatString == altFormat)) {
            result = i;
        }
    }
    if (result < 0) {
        TRDListInfo& s = styles.Add();
        // A style made for an old-style marker has a single level.
        s.Levels.Add() = w;
        result = styles.Count() - 1;
    }
    chosen = result;
    return result;
}

// The list level an old-style marker asks for, in the paragraph it numbers,
// with the second accepted form of its format string.
void TRDRTFDocumentBuilder::WantedMarkerLevel(const TRDRTFReader& reader,
                                              const TRDRTFMarkerProperties& marker, TRDListLevel& w,
                                              std::string& altFormat) const {
    // Level 11 is the bullet form: its text-before is the whole marker, with no number
    // placeholder.
    const TRDRTFParaProperties& pp = reader.State().ParaProps;
    if (marker.Level == 11) {
        w.ListType = rdlstBullet;
        w.FormatString = marker.TextBefore;
        altFormat = w.FormatString;
        w.MarkerAlignment = rdmaLeft;
    } else {
        w.ListType = ListTypeOf(marker.ListType);
        w.FormatString = marker.TextBefore + "%s" + marker.TextAfter;
        altFormat = marker.TextBefore + "%0:s" + marker.TextAfter;
        w.MarkerAlignment = MarkerAlignmentOf(marker.Alignment);
    }
    const int64_t left = scale_(pp.LeftIndent);
    const int64_t paraFirst = scale_(pp.FirstIndent);
    const int64_t indent = scale_(marker.Indent);
    const int64_t space = scale_(marker.Space);
    int64_t markerIndent = left + paraFirst;
    // Hanging: the text starts at the larger of the space and paraFirst + indent. Otherwise it
    // starts at the larger of indent and space, added to paraFirst and never below 0. Example:
    // paraFirst -24, indent 24, space 12 give 12 when hanging and 0 when not.
    const int64_t firstIndent = marker.Hanging
                                    ? std::max(space, paraFirst + indent)
                                    : std::max<int64_t>(0, std::max(indent, space) + paraFirst);
    // With left 48, paraFirst -24 and firstIndent 12, a left marker sits at 24, a right one at 60
    // and a centred one at (12 + 48 + 24) / 2 = 42.
    if (w.MarkerAlignment == rdmaRight) {
        markerIndent = firstIndent + left;
    } else if (w.MarkerAlignment == rdmaCenter) {
        markerIndent = (firstIndent + left + markerIndent) / 2;
    }
    w.LeftIndent = Clamp32(left);
    w.MarkerIndent = Clamp32(markerIndent);
    w.FirstIndent = Clamp32(firstIndent);
    w.Font.Size = marker.FontSize;
    w.Font.Style = FontStylesOf(marker.FontStyle);
    w.Font.Color = marker.Color;
    // ListStyleForMarker checks the font index before it calls here, so the index is inside the
    // font table.
    w.Font.Name = reader.Fonts()[static_cast<size_t>(marker.FontIndex)].Name;
}

// Numbering restarts its calculation from this marker. Nothing happens when the target has no
// marker list or the list does not hold this marker.
void TRDRTFDocumentBuilder::Renumber(TRDMarkerItemInfo& marker) {
    TRDMarkerList* markers = target_->GetMarkers();
    if (!markers) return;
    const int position = markers->IndexOf(&marker);
    if (position >= 0) markers->NumberFrom(position, style_);
}

void TRDRTFDocumentBuilder::MarkerUpdate(const TRDRTFReader& reader) {
    // pendingMarker_ is cleared before the work, so a pending marker is resolved at most once.
    if (!pendingMarker_) return;
    TRDMarkerItemInfo& marker = *pendingMarker_;
    pendingMarker_ = nullptr;
    const TRDRTFParaProperties& pp = reader.State().ParaProps;
    // The list style comes from the paragraph's marker properties at update time. Without a
    // marker, or without a usable style, ListNo is -1 and no renumbering happens.
    marker.ListNo = pp.Marker ? ListStyleForMarker(reader, *pp.Marker) : -1;
    if (marker.ListNo >= 0) {
        // A resolved old-style marker always uses the first level of its list style.
        marker.Level = 0;
        Renumber(marker);
    }
}

}  // namespace tovra
