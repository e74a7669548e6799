// The RTF reader's property codes: what every formatting control word does
// to the current state's records, and the codes that act on the tables,
// the numbering markers and the list tables inside their own destinations.
#include <array>
#include <stdexcept>

#include "richtext/rtf/rtf_reader_internal.h"

namespace tovra {
namespace {

using P = TRDRTFPropertyCode;

// Keeps only the low eight bits of a control word's parameter, for the byte-sized fields (VShift,
// alignment, family, list type and others); for example 258 becomes 2.
uint8_t Byte(int32_t p) { return static_cast<uint8_t>(p); }

// Switches one bit of a style byte on or off and leaves the other bits as they are; `bit` must be
// below 8 for the mask to fit the byte.
void SetBit(uint8_t& bits, int bit, bool on) {
    uint8_t mask = static_cast<uint8_t>(1u << bit);
    bits = static_cast<uint8_t>(on ? (bits | mask) : (bits & ~mask));
}

// Makes a width given in twips a percentage (negative) when the keyword says
// so. A width that is already negative stays as it is: negating it again
// would turn the percentage back into twips.
void WidthTypeOf(int32_t p, bool& widthIsPercent, int32_t& bestWidth) {
    if (p == 2) {
        widthIsPercent = true;
        if (bestWidth > 0) bestWidth = -bestWidth;
    } else if (p != 3) {
        bestWidth = 0;
    }
}

// Negates a parameter without overflow: INT32_MIN has no positive counterpart in 32 bits, so it
// becomes INT32_MAX instead.
int32_t Negate(int32_t p) { return p == INT32_MIN ? INT32_MAX : -p; }

// The record of the current state that a code sets outside the
// destinations with handlers of their own.
enum class TRecord : uint8_t {
    // Codes that no record claims; ApplyStateProperty ignores them.
    None,
    Character,
    Font,
    Paragraph,
    Border,
    Section,
    Row,
    Cell,
    // Codes the reader acts on itself instead of storing them in a record.
    Reader
};

// Built at compile time. Every slot starts value-initialised to TRecord::None, and `put` then
// names the record for each listed code. The size must exceed every listed code's value, or the
// constant evaluation fails.
constexpr std::array<TRecord, 152> kRecordOf = [] {
    std::array<TRecord, 152> records{};
    auto put = [&records](TRecord record, std::initializer_list<P> codes) {
        for (P code : codes) records[static_cast<size_t>(code)] = record;
    };
    put(TRecord::Character, {P::Bold, P::Italic, P::Underline, P::StrikeOut, P::CharScale,
                             P::CharSpacing, P::VShift, P::AllCaps, P::FontSize, P::Color,
                             P::BackColor, P::Highlight, P::CharacterReset, P::Hidden});
    put(TRecord::Font, {P::Font, P::DefaultFont, P::FontFamily, P::FontCharset});
    put(TRecord::Paragraph,
        {P::LineSpacing, P::LineSpacingMultiple, P::LeftIndent, P::RightIndent, P::FirstIndent,
         P::Alignment, P::ParagraphReset, P::SpaceBefore, P::SpaceAfter, P::ShadingColor,
         P::ListOverride, P::ListLevel, P::InTable, P::NestingLevel, P::Positioned});
    put(TRecord::Border, {P::BorderStyle, P::ParagraphBorderSide, P::BorderWidth, P::BorderColor,
                          P::BorderSpacing, P::RowBorderSide, P::CellBorderSide});
    put(TRecord::Section, {P::SectionReset});
    put(TRecord::Row, {P::RowReset,
                       P::RowAlignment,
                       P::RowGap,
                       P::RowLeft,
                       P::RowHeight,
                       P::RowHeading,
                       P::RowPaddingLeft,
                       P::RowPaddingRight,
                       P::RowPaddingTop,
                       P::RowPaddingBottom,
                       P::RowUsePaddingLeft,
                       P::RowUsePaddingRight,
                       P::RowUsePaddingTop,
                       P::RowUsePaddingBottom,
                       P::RowSpacingLeft,
                       P::RowSpacingRight,
                       P::RowSpacingTop,
                       P::RowSpacingBottom,
                       P::RowUseSpacingLeft,
                       P::RowUseSpacingRight,
                       P::RowUseSpacingTop,
                       P::RowUseSpacingBottom,
                       P::RowWidth,
                       P::RowWidthType,
                       P::FixedRowWidth});
    put(TRecord::Cell, {P::CellVMerge, P::CellHMerge, P::CellWidth, P::CellWidthType, P::CellColor,
                        P::CellPatternColor, P::CellShading, P::CellVAlign, P::CellBoundary,
                        P::FixedCellWidth, P::FixedCellHeight});
    // Row and cell ends are reader actions rather than records, because they flush text and raise
    // table events.
    put(TRecord::Reader,
        {P::AnsiCodePage, P::PageBreak, P::SectionNumbering, P::RowEnd, P::CellEnd});
    return records;
}();

// A code whose value lies past the end of the table reads as None rather than indexing out of
// range.
TRecord RecordOf(P code) {
    const size_t index = static_cast<size_t>(code);
    return index < kRecordOf.size() ? kRecordOf[index] : TRecord::None;
}

}  // namespace

TRDRTFStatus TRDRTFParser::ApplyProperty(P code, int32_t p) {
    const TRDRTFDestination dest = state_.Destination;
    if (dest == destSkip) return TRDRTFStatus::Ok;
    // \u and \uc act in every destination that reads anything.
    if (code == P::UnicodeChar) return ApplyUnicode(p);
    if (code == P::UnicodeSkip) {
        state_.UnicodeSkip = p;
        return TRDRTFStatus::Ok;
    }
    switch (dest) {
        case destStyleSheetEntry:
            // Inside a style sheet entry, the style number opens that entry's style destination
            // instead of setting a property.
            if (code == P::ParagraphStyle)
                return ChangeDestination(TRDRTFDestinationCode::ParagraphStyle, p);
            if (code == P::CharacterStyle)
                return ChangeDestination(TRDRTFDestinationCode::CharacterStyle, p);
            if (code == P::SectionStyle)
                return ChangeDestination(TRDRTFDestinationCode::SectionStyle, p);
            ApplyStyleSheetEntryProperty(code, p);
            return TRDRTFStatus::Ok;
        case destColorTable: ApplyColorTableProperty(code, p); return TRDRTFStatus::Ok;
        case destPicture:
            return TRDRTFStatus::Ok;  // pictures are not collected without a picture consumer
        case destNumbering:
            // Numbering codes without an open marker are dropped.
            if (numberingMarker_) ApplyMarkerProperty(*numberingMarker_, code, p);
            return TRDRTFStatus::Ok;
        case destSectionNumbering:
            // Only section levels 1 to 11 have a default marker slot; level n writes slot n - 1,
            // and other levels are dropped.
            if (sectionLevel_ >= 1 && sectionLevel_ <= 11) {
                TRDRTFDefaultMarkers& markers = state_.SectionProps.EnsureDefaultMarkers();
                ApplyMarkerProperty(markers[static_cast<size_t>(sectionLevel_ - 1)], code, p);
            }
            return TRDRTFStatus::Ok;
        case destList: ApplyListProperty(code, p); return TRDRTFStatus::Ok;
        case destListLevel:
            // A level code arriving before any level exists is dropped.
            if (TRDRTFListLevel97* level = LastListLevel()) ApplyListLevelProperty(*level, code, p);
            return TRDRTFStatus::Ok;
        case destListOverride: ApplyListOverrideProperty(code, p); return TRDRTFStatus::Ok;
        case destListOverrideLevel:
            ApplyListOverrideLevelProperty(code, p);
            return TRDRTFStatus::Ok;
        default: return ApplyStateProperty(code, p);
    }
}

void TRDRTFParser::ApplyStyleSheetEntryProperty(P code, int32_t p) {
    // Entry codes seen before the first entry has been appended are dropped.
    if (styleSheet_.empty()) return;
    TRDRTFStyleSheetEntry& entry = styleSheet_.back();
    switch (code) {
        case P::StyleBasedOn: entry.BasedOn = StyleIndexOf(p); break;
        case P::StyleNext: entry.Next = StyleIndexOf(p); break;
        case P::StyleAdditive: entry.Additive = true; break;
        case P::StyleHidden: entry.Hidden = true; break;
        default: break;
    }
}

void TRDRTFParser::ApplyColorTableProperty(P code, int32_t p) {
    // The shift picks the byte of the colour value that the component fills.
    int shift;
    switch (code) {
        case P::Red: shift = 0; break;
        case P::Green: shift = 8; break;
        case P::Blue: shift = 16; break;
        default: return;
    }
    if (colors_.empty()) return;
    TColor& color = colors_.back();
    // The first component of an entry replaces the default-colour value with 0, so that the three
    // components are combined by OR. For example \red255\green128 yields 0x80FF.
    if (color == kRtfDefaultColor) color = 0;
    color |= static_cast<TColor>(static_cast<uint32_t>(p) << shift);
}

void TRDRTFParser::ApplyListProperty(P code, int32_t p) {
    // List codes before the first list are ignored. Only \listid and \listsimple are stored; every
    // other code changes nothing.
    if (listTable_.empty()) return;
    if (code == P::ListId) listTable_.back().ListId = p;
    if (code == P::ListSimple) listTable_.back().Simple = p != 0;
}

void TRDRTFParser::ApplyListOverrideProperty(P code, int32_t p) {
    if (listOverrides_.empty()) return;
    TRDRTFListOverride97& o = listOverrides_.back();
    // The list id is turned into an index into the list table, not stored raw.
    if (code == P::ListId) o.ListIndex = ListIndexOf(p);
    if (code == P::OverrideCount) o.Count = p;
    if (code == P::ListOverride) o.Number = p;
}

void TRDRTFParser::ApplyListOverrideLevelProperty(P code, int32_t p) {
    // A level code needs both an override and one of its levels to exist; otherwise it is ignored.
    if (listOverrides_.empty() || listOverrides_.back().Levels.empty()) return;
    TRDRTFListOverrideLevel97& level = listOverrides_.back().Levels.back();
    if (code == P::LevelStart) level.Start = p;
    if (code == P::OverrideStart) level.StartOverridden = true;
}

// Returns the border side that the last side keyword chose, on the row, on the row's current cell,
// or on the paragraph. The paragraph border is created on first use, so the returned reference is
// always valid.
TRDRTFBorderSide& TRDRTFParser::BorderSideOfTarget() {
    switch (state_.BorderTarget) {
        case TRDRTFBorderTarget::Row: {
            TRDRTFRowProperties& row = state_.Row();
            return row.Border.Side(row.CurBorderSide);
        }
        case TRDRTFBorderTarget::Cell: {
            TRDRTFCellProperties& cell = state_.Row().CurrentCell();
            return cell.Border.Side(cell.CurBorderSide);
        }
        case TRDRTFBorderTarget::Paragraph: break;
    }
    TRDRTFParaProperties& para = state_.ParaProps;
    if (!para.Border) para.Border.emplace();
    return para.Border->Side(para.CurBorderSide);
}

// A code in a destination without a handler of its own, by the record it
// sets.
TRDRTFStatus TRDRTFParser::ApplyStateProperty(P code, int32_t p) {
    // The record a code belongs to decides the handler. Only character and reader codes can return
    // a status other than Ok.
    switch (RecordOf(code)) {
        case TRecord::Character: return ApplyCharacterProperty(code, p);
        case TRecord::Font: ApplyFontProperty(code, p); break;
        case TRecord::Paragraph: ApplyParagraphProperty(code, p); break;
        case TRecord::Border: ApplyBorderProperty(code, p); break;
        case TRecord::Section: state_.SectionProps.Reset(); break;  // sectd
        case TRecord::Row: ApplyRowProperty(code, p); break;
        case TRecord::Cell: ApplyCellProperty(code, p); break;
        case TRecord::Reader: return ApplyReaderProperty(code, p);
        case TRecord::None:
            // Section and document layout, and picture, numbering and list
            // codes outside their destinations.
            break;
    }
    return TRDRTFStatus::Ok;
}

TRDRTFStatus TRDRTFParser::ApplyCharacterProperty(P code, int32_t p) {
    TRDRTFCharProperties& chars = state_.CharProps;
    switch (code) {
        case P::Bold:
        case P::Italic:
        case P::Underline:
        // The code's enum value is used directly as the bit number, so these four codes index the
        // bits of Style.
        case P::StrikeOut: SetBit(chars.Style, static_cast<int>(code), p != 0); break;
        case P::CharScale: chars.CharScale = p; break;
        case P::CharSpacing: chars.CharSpacing = p; break;
        case P::VShift: chars.VShift = Byte(p); break;
        case P::AllCaps: SetBit(chars.StyleEx, 0, p != 0); break;
        // The parameter is in half-points and is converted to points.
        case P::FontSize: chars.Size = RtfHalfPointsToPoints(p); break;
        case P::Color:
            // A colour index outside the colour table leaves the current colour unchanged.
            if (ValidColor(p)) chars.Color = colors_[static_cast<size_t>(p)];
            break;
        case P::Highlight:
            // How \highlight is read depends on the owner's setting: a fixed palette, the colour
            // table (through the \chcbpat path below), or not at all.
            if (owner_.ConvertHighlight == rtf_hl_FixedColors) {
                chars.BackColor = RtfHighlightColor(p);
                break;
            }
            if (owner_.ConvertHighlight != rtf_hl_ColorTable) break;
            [[fallthrough]];  // from the colour table, as chcbpat
        case P::BackColor:
            if (ValidColor(p)) chars.BackColor = colors_[static_cast<size_t>(p)];
            // A background that resolves to the default colour is stored as "no colour", so that
            // no background is painted.
            if (chars.BackColor == kRtfDefaultColor) chars.BackColor = kRtfNoColor;
            break;
        case P::CharacterReset:
            chars.Reset();
            textDecoderStale_ = true;  // font index 0
            break;
        // Hidden text needs a flush before it takes effect, so it returns the flush status.
        case P::Hidden: return ApplyHidden(p);
        default: break;
    }
    return TRDRTFStatus::Ok;
}

// f, deff, the font family and the charset: in body text the font of the
// text, in the font table the entries.
void TRDRTFParser::ApplyFontProperty(P code, int32_t p) {
    const TRDRTFDestination dest = state_.Destination;
    switch (code) {
        case P::Font:
            // Any \f changes the font used to decode text bytes, so the decoder is marked for
            // rebuilding before the next text.
            textDecoderStale_ = true;  // a new font, or a new font-table entry
            if (dest == destText) {
                state_.CharProps.FontIndex = FontIndexOf(p, state_.DefaultFont);
                state_.CharProps.FontNumber = p;
            } else if (dest == destFontTable) {
                // In the font table, \f starts a new entry instead of selecting a font.
                AppendFont(p);
            } else if (dest == destStyleSheet && !styleSheet_.empty()) {
                styleSheet_.back().CharProps.FontIndex = FontIndexOf(p, state_.DefaultFont);
            }
            break;
        case P::DefaultFont:
            if (dest == destText) state_.DefaultFont = p;
            break;
        case P::FontFamily:
            if (dest == destFontTable && !fonts_.empty()) fonts_.back().Family = Byte(p);
            break;
        case P::FontCharset:
            if (dest != destFontTable) break;
            textDecoderStale_ = true;
            // The exception propagates out of ApplyProperty and stops the load.
            if (fonts_.empty()) throw std::runtime_error("font charset before the first font");
            // A charset above the byte range is replaced by a fixed value instead of being
            // truncated by Byte.
            fonts_.back().Charset = p > 255 ? 77 : Byte(p);
            fonts_.back().CharsetGiven = true;
            break;
        default: break;
    }
}

void TRDRTFParser::ApplyParagraphProperty(P code, int32_t p) {
    TRDRTFParaProperties& para = state_.ParaProps;
    switch (code) {
        case P::LineSpacing: para.LineSpacing = p; break;
        case P::LineSpacingMultiple: para.LineSpacingMultiple = Byte(p); break;
        case P::LeftIndent: para.LeftIndent = p; break;
        case P::RightIndent: para.RightIndent = p; break;
        case P::FirstIndent: para.FirstIndent = p; break;
        case P::SpaceBefore: para.SpaceBefore = p; break;
        case P::SpaceAfter: para.SpaceAfter = p; break;
        case P::Alignment: para.Alignment = Byte(p); break;
        case P::ParagraphReset: para.Reset(); break;
        case P::ShadingColor:
            if (ValidColor(p)) para.ShadingColor = colors_[static_cast<size_t>(p)];
            break;
        // The override number is turned into an index into the override table.
        case P::ListOverride: para.ListOverrideIndex = OverrideIndexOf(p); break;
        case P::ListLevel: para.ListLevel = p; break;
        case P::InTable: para.InTable = true; break;
        case P::NestingLevel:
            para.NestingLevel = p;
            // A nesting level above 0 implies table text; \itap0 leaves InTable as it was.
            if (p > 0) para.InTable = true;
            break;
        case P::Positioned: para.Positioned = true; break;
        default: break;
    }
}

void TRDRTFParser::ApplyBorderProperty(P code, int32_t p) {
    TRDRTFParaProperties& para = state_.ParaProps;
    switch (code) {
        case P::BorderStyle: {
            // The first style given to a side stays until the border is reset.
            TRDRTFBorderSide& side = BorderSideOfTarget();
            // A style of 0 means "not yet set", so the first style keyword given to a side wins
            // until the border is reset.
            if (side.Style == 0) side.Style = Byte(p);
            break;
        }
        case P::ParagraphBorderSide:
            state_.BorderTarget = TRDRTFBorderTarget::Paragraph;
            // Masking with 3 keeps the side index within the four sides, whatever the parameter
            // is.
            para.CurBorderSide = Byte(p & 3);
            break;
        case P::BorderWidth: BorderSideOfTarget().Width = p; break;
        case P::BorderColor:
            if (ValidColor(p)) BorderSideOfTarget().Color = colors_[static_cast<size_t>(p)];
            break;
        case P::BorderSpacing:  // always the paragraph's, whatever the target
            if (!para.Border) para.Border.emplace();
            para.Border->Side(para.CurBorderSide).Spacing = p;
            break;
        case P::RowBorderSide:
            state_.BorderTarget = TRDRTFBorderTarget::Row;
            // Later style, width and colour codes go to this row side until another side keyword
            // changes the target.
            state_.Row().CurBorderSide = Byte(p & 3);
            break;
        case P::CellBorderSide:
            state_.BorderTarget = TRDRTFBorderTarget::Cell;
            // The side is stored on the row's current cell, which is the cell whose boundary has
            // not been read yet.
            state_.Row().CurrentCell().CurBorderSide = Byte(p & 3);
            break;
        default: break;
    }
}

void TRDRTFParser::ApplyRowProperty(P code, int32_t p) {
    TRDRTFRowProperties& row = state_.Row();
    switch (code) {
        case P::RowReset: row.Reset(); break;
        case P::RowAlignment: row.Alignment = Byte(p); break;
        case P::RowGap: row.Gap = p; break;
        case P::RowLeft: row.Left = p; break;
        case P::RowHeight: row.Height = p; break;
        case P::RowHeading: row.Heading = true; break;
        case P::RowPaddingLeft: row.Padding[rtf_side_Left] = p; break;
        case P::RowPaddingRight: row.Padding[rtf_side_Right] = p; break;
        case P::RowPaddingTop: row.Padding[rtf_side_Top] = p; break;
        case P::RowPaddingBottom: row.Padding[rtf_side_Bottom] = p; break;
        // Padding and spacing units count only when they are 3 (twips, as RTF defines them); any
        // other unit turns the value off.
        case P::RowUsePaddingLeft: row.UsePadding[rtf_side_Left] = p == 3; break;
        case P::RowUsePaddingRight: row.UsePadding[rtf_side_Right] = p == 3; break;
        case P::RowUsePaddingTop: row.UsePadding[rtf_side_Top] = p == 3; break;
        case P::RowUsePaddingBottom: row.UsePadding[rtf_side_Bottom] = p == 3; break;
        case P::RowSpacingLeft: row.Spacing[rtf_side_Left] = p; break;
        case P::RowSpacingRight: row.Spacing[rtf_side_Right] = p; break;
        case P::RowSpacingTop: row.Spacing[rtf_side_Top] = p; break;
        case P::RowSpacingBottom: row.Spacing[rtf_side_Bottom] = p; break;
        case P::RowUseSpacingLeft: row.UseSpacing[rtf_side_Left] = p == 3; break;
        case P::RowUseSpacingRight: row.UseSpacing[rtf_side_Right] = p == 3; break;
        case P::RowUseSpacingTop: row.UseSpacing[rtf_side_Top] = p == 3; break;
        case P::RowUseSpacingBottom: row.UseSpacing[rtf_side_Bottom] = p == 3; break;
        // If the percent type came first, the width is stored negated, so that it is marked as a
        // percentage.
        case P::RowWidth: row.BestWidth = row.WidthIsPercent ? Negate(p) : p; break;
        case P::RowWidthType: WidthTypeOf(p, row.WidthIsPercent, row.BestWidth); break;
        case P::FixedRowWidth:
            // Stored as given, without the percent sign convention, and marks the row as having
            // fixed sizes.
            row.BestWidth = p;
            row.HasFixedSizes = true;
            break;
        default: break;
    }
}

void TRDRTFParser::ApplyCellProperty(P code, int32_t p) {
    TRDRTFRowProperties& row = state_.Row();
    // `cell` is the row's current cell, and the boundary case below can invalidate this reference.
    TRDRTFCellProperties& cell = row.CurrentCell();
    switch (code) {
        case P::CellVMerge: cell.VMerge = Byte(p); break;
        case P::CellHMerge: cell.HMerge = Byte(p); break;
        case P::CellWidth: cell.BestWidth = cell.WidthIsPercent ? Negate(p) : p; break;
        case P::CellWidthType: WidthTypeOf(p, cell.WidthIsPercent, cell.BestWidth); break;
        case P::CellColor:
            if (ValidColor(p)) cell.Color = colors_[static_cast<size_t>(p)];
            if (cell.Color == kRtfDefaultColor) cell.Color = kRtfNoColor;
            break;
        case P::CellPatternColor:
            if (ValidColor(p)) cell.PatternColor = colors_[static_cast<size_t>(p)];
            break;
        case P::CellShading: cell.Shading = p; break;
        case P::CellVAlign: cell.VAlign = Byte(p); break;
        case P::CellBoundary:
            // \cellx closes the current cell by giving its right edge in twips, and then opens the
            // next one.
            cell.RightBoundary = p;
            // At the limit the last cell stays closed and later boundaries move it.
            if (row.Cells.size() < TRDRTFReader::kMaxRowCells) {
                row.Cells.emplace_back();  // `cell` is gone from here on
                row.LastCellOpen = true;
            } else {
                row.LastCellOpen = false;
            }
            break;
        case P::FixedCellWidth:
            cell.BestWidth = p;
            row.HasFixedSizes = true;
            break;
        case P::FixedCellHeight:
            cell.BestHeight = p;
            row.HasFixedSizes = true;
            break;
        default: break;
    }
}

// Codes the reader acts on itself.
TRDRTFStatus TRDRTFParser::ApplyReaderProperty(P code, int32_t p) {
    switch (code) {
        case P::AnsiCodePage:
            codePage_ = p;
            textDecoderStale_ = true;
            break;
        case P::PageBreak:
            // The flush runs only when a page-break consumer exists, so that text before the break
            // is delivered first. A failing flush stops the load before the break is reported.
            if (owner_.OnRequiredPageBreak) {
                TRDRTFStatus status = Flush(true, true);
                if (status != TRDRTFStatus::Ok) return status;
                owner_.OnRequiredPageBreak(owner_);
            }
            break;
        case P::SectionNumbering:
            return ChangeDestination(TRDRTFDestinationCode::SectionNumbering, p);
        case P::RowEnd:
            // The row's cell records are finished before the table event, because the table
            // builder reads the row's description only at the row end.
            state_.Row().FinishRow();
            AdjustTableLevel(true);
            TableEvent(rdf_tbl_RowEnd);
            break;
        case P::CellEnd: {
            AdjustTableLevel(true);
            // Text of the cell is flushed before the cell end event, so it lands in the cell being
            // closed. The event is raised even when the flush fails, and the flush status is
            // returned afterwards.
            TRDRTFStatus status = Flush(true, true);
            // The next text starts a new paragraph, in the next cell.
            pendingPosition_ = rtf_ts_NewPara;
            TableEvent(rdf_tbl_CellEnd);
            return status;
        }
        default: break;
    }
    return TRDRTFStatus::Ok;
}

void TRDRTFParser::ApplyMarkerProperty(TRDRTFMarkerProperties& marker, P code, int32_t p) {
    switch (code) {
        case P::MarkerLevel:
            if (state_.SectionProps.DefaultMarkers && p >= 1 && p <= 11) {
                // Copy first: the marker may be that very default marker.
                TRDRTFMarkerProperties source =
                    (*state_.SectionProps.DefaultMarkers)[static_cast<size_t>(p - 1)];
                CopyMarker(marker, source, true);
            }
            // The level is stored even when no default marker was copied.
            marker.Level = p;
            break;
        case P::MarkerHanging: marker.Hanging = true; break;
        case P::MarkerListType: marker.ListType = Byte(p); break;
        case P::MarkerBold:
        case P::MarkerItalic:
        case P::MarkerUnderline:
        case P::MarkerStrikeOut:
            // The bit number is the offset from MarkerBold, so the four marker style codes must be
            // consecutive in the enum.
            SetBit(marker.FontStyle, static_cast<int>(code) - static_cast<int>(P::MarkerBold),
                   p != 0);
            break;
        case P::MarkerColor:
            if (ValidColor(p)) marker.Color = colors_[static_cast<size_t>(p)];
            // The explicit flag is set even when the colour index is invalid and the colour stays
            // unchanged.
            marker.ExplicitFlags |= rtf_mef_Color;
            break;
        case P::MarkerFont:
            marker.FontIndex = FontIndexOf(p, state_.DefaultFont);
            marker.ExplicitFlags |= rtf_mef_Font;
            break;
        case P::MarkerFontSize:
            marker.FontSize = RtfHalfPointsToPoints(p);
            marker.ExplicitFlags |= rtf_mef_Size;
            break;
        case P::MarkerIndent: marker.Indent = p; break;
        case P::MarkerSpace: marker.Space = p; break;
        case P::MarkerAlignment: marker.Alignment = Byte(p); break;
        case P::MarkerStart: marker.Start = p; break;
        default: break;
    }
}

void TRDRTFParser::ApplyListLevelProperty(TRDRTFListLevel97& level, P code, int32_t p) {
    switch (code) {
        case P::Bold:
        case P::Italic:
        case P::Underline:
        case P::StrikeOut: SetBit(level.FontStyle, static_cast<int>(code), p != 0); break;
        case P::FontSize: level.FontSize = RtfHalfPointsToPoints(p); break;
        case P::Color:
            if (ValidColor(p)) level.Color = colors_[static_cast<size_t>(p)];
            break;
        case P::LeftIndent: level.LeftIndent = p; break;
        case P::FirstIndent: level.FirstIndent = p; break;
        case P::Font: level.FontIndex = FontIndexOf(p, state_.DefaultFont); break;
        case P::LevelStart: level.Start = p; break;
        case P::LevelNumberFormat:
            // levelnfc to the marker's list type.
            switch (p) {
                case 1: level.ListType = 4; break;
                case 2: level.ListType = 3; break;
                case 3: level.ListType = 2; break;
                case 4: level.ListType = 1; break;
                case 23: level.ListType = 5; break;
                default: level.ListType = 0; break;
            }
            break;
        case P::LevelAlignment:
            // leveljc to the marker's alignment; other values change nothing.
            if (p == 0) level.Alignment = 0;
            if (p == 1) level.Alignment = 2;
            if (p == 2) level.Alignment = 1;
            break;
        case P::LevelOld: level.Old = p != 0; break;
        case P::LevelIndent: level.Indent = p; break;
        case P::LevelSpace: level.Space = p; break;
        case P::LevelFollow: level.Follow = p; break;
        case P::LevelLegal: level.Legal = p != 0; break;
        case P::LevelNoRestart: level.NoRestart = p != 0; break;
        case P::TabPosition: level.TabPosition = p; break;
        default: break;
    }
}

TRDRTFStatus TRDRTFParser::ApplyUnicode(int32_t p) {
    const char16_t ch = static_cast<char16_t>(static_cast<uint32_t>(p) & 0xFFFF);
    // A negative \uc skips nothing.
    const int32_t skip = state_.UnicodeSkip > 0 ? state_.UnicodeSkip : 0;
    switch (state_.Destination) {
        case destSkip: return TRDRTFStatus::Ok;
        case destText:
            skipCount_ = skip;
            if (owner_.OnNewUnicodeText) return AddWideChar(ch);
            // Without a wide-text consumer the character joins the 8-bit text.
            AdjustTableLevel(true);
            // AdjustTableLevel runs first, as for other text, so the character lands at the right
            // table level.
            return AddUnicodeEscape(p);
        case destLevelText:
            skipCount_ = skip;
            if (TRDRTFListLevel97* level = LastListLevel()) {
                if (level->LevelTextW.empty())
                    level->LevelTextW = AnsiToWide(level->LevelText, codePage_);
                level->LevelTextW.push_back(ch);
                level->LevelText += WideToAnsi(std::u16string_view(&ch, 1));
            }
            return TRDRTFStatus::Ok;
        default: {
            // With a skip count of 0 or less, the character is dropped in these destinations, and
            // the fallback text that follows it is read instead.
            if (state_.UnicodeSkip <= 0) return TRDRTFStatus::Ok;
            skipCount_ = skip;
            // The character is converted to 8-bit bytes and fed through the normal character path,
            // as if it had been written as plain text.
            for (char b : WideToAnsi(std::u16string_view(&ch, 1))) {
                TRDRTFStatus status = HandleChar(static_cast<unsigned char>(b));
                if (status != TRDRTFStatus::Ok) return status;
            }
            return TRDRTFStatus::Ok;
        }
    }
}

TRDRTFStatus TRDRTFParser::ApplyHidden(int32_t p) {
    TRDRTFCharProperties& chars = state_.CharProps;
    bool hidden = p != 0;
    // Repeating the current hidden state does nothing, so no extra flush or empty run is produced.
    if (hidden == chars.Hidden) return TRDRTFStatus::Ok;
    // Switching hidden text on first reports a visible run, possibly empty,
    // so that a consumer that drops hidden runs loses no paragraph start.
    forceEmit_ = !chars.Hidden;
    // The flush happens while the old hidden state is still in force, so pending text keeps the
    // visibility it was read with.
    TRDRTFStatus status = Flush(false, false);
    forceEmit_ = false;
    chars.Hidden = hidden;
    return status;
}

}  // namespace tovra
