// The RTF reader's property codes: what every formatting control word does
// to the current state's records, and the codes that act on the tables,
// the numbering markers and the list tables inside their own destinations.
#include "richtext/rtf_reader.h"

#include <stdexcept>

namespace tovra {
namespace {

// Keeps only the low 8 bits of the parameter, so 300 becomes 44 and -1 becomes 255.
uint8_t Byte(int32_t p) { return static_cast<uint8_t>(p); }

// Sets or clears one bit and leaves the others alone; for example, bits 0b0101 with bit 1 switched
// on gives 0b0111.
void SetBit(uint8_t& bits, int bit, bool on) {
    uint8_t mask = static_cast<uint8_t>(1u << bit);
    bits = static_cast<uint8_t>(on ? (bits | mask) : (bits & ~mask));
}

// Makes a width given in twips a percentage (negative) when the keyword says
// so. A width that is already negative stays as it is: negating it again
// would turn the percentage back into twips.
void WidthTypeOf(int32_t p, bool& widthIsPercent, int32_t& bestWidth) {
    // Only type 2 changes the width to a percentage. Type 3 leaves both values alone. Any other
    // type zeroes the width but does not clear widthIsPercent. For example, a width of 5000 with
    // type 2 becomes -5000.
    if (p == 2) {
        widthIsPercent = true;
        if (bestWidth > 0) bestWidth = -bestWidth;
    } else if (p != 3) {
        bestWidth = 0;
    }
}

// -INT32_MIN would overflow, so that one value maps to INT32_MAX.
int32_t Negate(int32_t p) { return p == INT32_MIN ? INT32_MAX : -p; }

}  // namespace

// Routes a property code by the current destination. Skipped groups ignore every code. Codes 48
// and 49 act in all other destinations. The table destinations apply the codes they know to the
// last entry of their table, and every other destination falls through to ApplyStateProperty.
uint8_t TRDRTFReader::ApplyProperty(uint8_t code, int32_t p) {
    const TRDRTFDestination dest = state_.Destination;
    if (dest == destSkip) return rtf_st_Ok;
    // \u and \uc act in every destination that reads anything.
    if (code == 48) return ApplyUnicode(p);
    if (code == 49) {
        // The value is stored as given; ApplyUnicode treats zero or a negative value as no skip.
        state_.UnicodeSkip = p;
        return rtf_st_Ok;
    }
    switch (dest) {
        case destStyleSheetEntry: {
            // Style codes that arrive before any entry has been appended are ignored.
            if (styleSheet_.empty()) return rtf_st_Ok;
            TRDRTFStyleSheetEntry& entry = styleSheet_.back();
            switch (code) {
                case 60: return ChangeDestination(5, p);
                case 61: return ChangeDestination(6, p);
                case 62: return ChangeDestination(7, p);
                // Stores the index that StyleIndexOf resolves for the style number, not the number
                // itself.
                case 63: entry.BasedOn = StyleIndexOf(p); break;
                case 64: entry.Next = StyleIndexOf(p); break;
                case 65: entry.Additive = true; break;
                case 66: entry.Hidden = true; break;
                default: break;
            }
            return rtf_st_Ok;
        }
        case destColorTable:
            // Codes 55, 56 and 57 fill successive bytes of the last color: shifts of 0, 8 and 16.
            // For example, code 56 with p = 128 ORs in 0x8000.
            if ((code == 55 || code == 56 || code == 57) && !colors_.empty()) {
                TColor& color = colors_.back();
                // The first component clears the default-color marker to 0, so the marker's bits
                // do not mix with the components. Later components are ORed onto what is already
                // there.
                if (color == kRtfDefaultColor) color = 0;
                int shift = (code - 55) * 8;
                // The parameter is shifted as an unsigned value.
                color |= static_cast<TColor>(static_cast<uint32_t>(p) << shift);
            }
            return rtf_st_Ok;
        case destPicture:
            return rtf_st_Ok;  // pictures are not collected without a picture consumer
        case destNumbering:
            // Marker codes are ignored when no numbering marker exists.
            if (numberingMarker_) ApplyMarkerProperty(*numberingMarker_, code, p);
            return rtf_st_Ok;
        case destSectionNumbering:
            // Section levels 1 to 11 map to slots 0 to 10 of the array that EnsureDefaultMarkers
            // returns; level 11 uses slot 10. Any other level drops the code.
            if (sectionLevel_ >= 1 && sectionLevel_ <= 11)
                ApplyMarkerProperty(state_.SectionProps.EnsureDefaultMarkers()[static_cast<size_t>(sectionLevel_ - 1)],
                                    code, p);
            return rtf_st_Ok;
        case destList:
            if (!listTable_.empty()) {
                // Only the last list appended receives its id and simple flag.
                if (code == 90) listTable_.back().ListId = p;
                if (code == 92) listTable_.back().Simple = p != 0;
            }
            return rtf_st_Ok;
        case destListLevel:
            // When LastListLevel gives null, the code is ignored.
            if (TRDRTFListLevel97* level = LastListLevel()) ApplyListLevelProperty(*level, code, p);
            return rtf_st_Ok;
        case destListOverride:
            if (!listOverrides_.empty()) {
                TRDRTFListOverride97& o = listOverrides_.back();
                // The listid parameter is resolved to an index of the list table through
                // ListIndexOf.
                if (code == 90) o.ListIndex = ListIndexOf(p);
                if (code == 103) o.Count = p;
                if (code == 104) o.Number = p;
            }
            return rtf_st_Ok;
        case destListOverrideLevel:
            // A level code needs both an override and at least one level in it; otherwise it is
            // dropped.
            if (!listOverrides_.empty() && !listOverrides_.back().Levels.empty()) {
                TRDRTFListOverrideLevel97& level = listOverrides_.back().Levels.back();
                if (code == 94) level.Start = p;
                if (code == 105) level.StartOverridden = true;
            }
            return rtf_st_Ok;
        default:
            return ApplyStateProperty(code, p);
    }
}

// Returns the side that the border codes currently address. BorderTarget is set by codes 42
// (paragraph), 145 (row) and 146 (cell), each of which also picks the side. The paragraph's
// optional border is created on first use. Row() gives the current state its own row record before
// it is changed.
TRDRTFBorderSide& TRDRTFReader::BorderSideOfTarget() {
    switch (state_.BorderTarget) {
        case 1: {
            TRDRTFRowProperties& row = state_.Row();
            return row.Border.Side(row.CurBorderSide);
        }
        case 2: {
            TRDRTFCellProperties& cell = state_.Row().CurrentCell();
            return cell.Border.Side(cell.CurBorderSide);
        }
        default: {
            TRDRTFParaProperties& para = state_.ParaProps;
            if (!para.Border) para.Border.emplace();
            return para.Border->Side(para.CurBorderSide);
        }
    }
}

// Applies a code to the records of the current state. Text, font-table and style-sheet codes check
// the destination themselves. A few codes also flush text or raise events, and their status is
// returned.
uint8_t TRDRTFReader::ApplyStateProperty(uint8_t code, int32_t p) {
    const TRDRTFDestination dest = state_.Destination;
    TRDRTFCharProperties& chars = state_.CharProps;
    TRDRTFParaProperties& para = state_.ParaProps;
    TRDRTFSectionProperties& section = state_.SectionProps;
    TRDRTFDocProperties& doc = state_.DocProps;
    switch (code) {
        // Character record.
        case 0:
        case 1:
        case 2:
        // The code number is the bit number: codes 0 to 3 set or clear bits 0 to 3 of chars.Style.
        case 3: SetBit(chars.Style, code, p != 0); break;
        case 4: chars.CharScale = p; break;
        case 5: chars.CharSpacing = p; break;
        case 6: chars.VShift = Byte(p); break;
        case 7: SetBit(chars.StyleEx, 0, p != 0); break;
        case 8: chars.Size = RtfHalfPointsToPoints(p); break;
        case 9:
            // An index outside the color table leaves the color unchanged.
            if (ValidColor(p)) chars.Color = colors_[static_cast<size_t>(p)];
            break;
        case 10:
            if (ValidColor(p)) chars.BackColor = colors_[static_cast<size_t>(p)];
            // This check also runs when the index was invalid, so a background already holding the
            // default-color marker becomes kRtfNoColor as well.
            if (chars.BackColor == kRtfDefaultColor) chars.BackColor = kRtfNoColor;
            break;
        case 11:
            // With rtf_hl_Ignore the code does nothing.
            if (ConvertHighlight == rtf_hl_FixedColors) {
                chars.BackColor = RtfHighlightColor(p);
            } else if (ConvertHighlight == rtf_hl_ColorTable) {
                if (ValidColor(p)) chars.BackColor = colors_[static_cast<size_t>(p)];
                if (chars.BackColor == kRtfDefaultColor) chars.BackColor = kRtfNoColor;
            }
            break;
        case 35:
            chars.Reset();
            textDecoderStale_ = true;  // font index 0
            break;
        // The pending text is flushed before the hidden flag changes.
        case 54: return ApplyHidden(p);
        case 37:
            // In a destination other than the three handled below, the code only marks the decoder
            // for choosing again.
            textDecoderStale_ = true;  // a new font, or a new font-table entry
            if (dest == destText) {
                // A number missing from the font table falls back to DefaultFont and then to index
                // 0. FontNumber keeps the raw number.
                chars.FontIndex = FontIndexOf(p, state_.DefaultFont);
                chars.FontNumber = p;
            } else if (dest == destFontTable) {
                AppendFont(p);
            } else if (dest == destStyleSheet && !styleSheet_.empty()) {
                styleSheet_.back().CharProps.FontIndex = FontIndexOf(p, state_.DefaultFont);
            }
            break;
        case 38:
            // The default font number counts only when it is given in body text.
            if (dest == destText) state_.DefaultFont = p;
            break;
        case 58:
            if (dest == destFontTable && !fonts_.empty()) fonts_.back().Family = Byte(p);
            break;
        case 59:
            if (dest == destFontTable) {
                textDecoderStale_ = true;
                // The thrown error ends reading; the status list counts run-time errors as
                // rtf_st_Exception.
                if (fonts_.empty()) throw std::runtime_error("font charset before the first font");
                // A charset above 255 becomes 77 instead of being cut to its low byte, so 300
                // gives 77, not 44. Negative values wrap, so -1 gives 255.
                fonts_.back().Charset = p > 255 ? 77 : Byte(p);
                fonts_.back().CharsetGiven = true;
            }
            break;

        // Paragraph record.
        case 12: para.LineSpacing = p; break;
        case 13: para.LineSpacingMultiple = Byte(p); break;
        case 14: para.LeftIndent = p; break;
        case 15: para.RightIndent = p; break;
        case 16: para.FirstIndent = p; break;
        case 39: para.SpaceBefore = p; break;
        case 40: para.SpaceAfter = p; break;
        case 33: para.Alignment = Byte(p); break;
        case 34: para.Reset(); break;
        case 46:
            if (ValidColor(p)) para.ShadingColor = colors_[static_cast<size_t>(p)];
            break;
        // The number is resolved to an index of the override table as that table is now.
        case 104: para.ListOverrideIndex = OverrideIndexOf(p); break;
        case 106: para.ListLevel = p; break;
        case 110: para.InTable = true; break;
        case 111:
            // A nesting level above 0 also marks the paragraph as in a table. A level of 0 leaves
            // InTable as it was.
            para.NestingLevel = p;
            if (p > 0) para.InTable = true;
            break;
        case 147: para.Positioned = true; break;

        // Borders.
        case 41: {
            TRDRTFBorderSide& side = BorderSideOfTarget();
            // Only the first style for a side counts: a nonzero style is never overwritten.
            if (side.Style == 0) side.Style = Byte(p);
            break;
        }
        case 42:
            // Moves the border codes back to the paragraph. p & 3 picks the side, so p = 5 selects
            // side 1.
            state_.BorderTarget = 0;
            para.CurBorderSide = Byte(p & 3);
            break;
        case 43: BorderSideOfTarget().Width = p; break;
        case 44:
            if (ValidColor(p)) BorderSideOfTarget().Color = colors_[static_cast<size_t>(p)];
            break;
        case 45:
            // Spacing always goes to the paragraph border, whatever BorderTarget is.
            if (!para.Border) para.Border.emplace();
            para.Border->Side(para.CurBorderSide).Spacing = p;
            break;
        case 145:
            state_.BorderTarget = 1;
            state_.Row().CurBorderSide = Byte(p & 3);
            break;
        case 146:
            state_.BorderTarget = 2;
            state_.Row().CurrentCell().CurBorderSide = Byte(p & 3);
            break;

        // Section record.
        case 17: section.ColumnCount = p; break;
        case 18: section.PageNumberX = p; break;
        case 19: section.PageNumberY = p; break;
        case 20: section.HeaderY = p; break;
        case 21: section.FooterY = p; break;
        case 29: section.BreakType = Byte(p); break;
        case 30: section.PageNumberFormat = Byte(p); break;
        case 36: section.Reset(); break;

        // Document record.
        case 22: doc.PaperWidth = p; break;
        case 23: doc.PaperHeight = p; break;
        case 24: doc.MarginLeft = p; break;
        case 25: doc.MarginRight = p; break;
        case 26: doc.MarginTop = p; break;
        case 27: doc.MarginBottom = p; break;
        case 28: doc.PageNumberStart = p; break;
        case 31: doc.FacingPages = p != 0; break;
        case 32: doc.Landscape = p != 0; break;

        // Row record.
        case 112: state_.Row().Reset(); break;
        case 113: state_.Row().Alignment = Byte(p); break;
        case 114: state_.Row().Gap = p; break;
        case 115: state_.Row().Left = p; break;
        case 116: state_.Row().Height = p; break;
        case 117: state_.Row().Heading = true; break;
        case 118: state_.Row().Padding[rtf_side_Left] = p; break;
        case 119: state_.Row().Padding[rtf_side_Right] = p; break;
        case 120: state_.Row().Padding[rtf_side_Top] = p; break;
        case 121: state_.Row().Padding[rtf_side_Bottom] = p; break;
        // Padding is in use only for type 3; any other value turns it off. The same rule holds for
        // the spacing types below.
        case 122: state_.Row().UsePadding[rtf_side_Left] = p == 3; break;
        case 123: state_.Row().UsePadding[rtf_side_Right] = p == 3; break;
        case 124: state_.Row().UsePadding[rtf_side_Top] = p == 3; break;
        case 125: state_.Row().UsePadding[rtf_side_Bottom] = p == 3; break;
        case 126: state_.Row().Spacing[rtf_side_Left] = p; break;
        case 127: state_.Row().Spacing[rtf_side_Right] = p; break;
        case 128: state_.Row().Spacing[rtf_side_Top] = p; break;
        case 129: state_.Row().Spacing[rtf_side_Bottom] = p; break;
        case 130: state_.Row().UseSpacing[rtf_side_Left] = p == 3; break;
        case 131: state_.Row().UseSpacing[rtf_side_Right] = p == 3; break;
        case 132: state_.Row().UseSpacing[rtf_side_Top] = p == 3; break;
        case 133: state_.Row().UseSpacing[rtf_side_Bottom] = p == 3; break;
        case 134: {
            TRDRTFRowProperties& row = state_.Row();
            // The width comes out negative in either order of the keywords. If the percent type
            // came first, 5000 is stored as -5000. If the width came first, WidthTypeOf negates it
            // later.
            row.BestWidth = row.WidthIsPercent ? Negate(p) : p;
            break;
        }
        case 135: {
            TRDRTFRowProperties& row = state_.Row();
            WidthTypeOf(p, row.WidthIsPercent, row.BestWidth);
            break;
        }
        case 151: {
            TRDRTFRowProperties& row = state_.Row();
            // This code stores p as given, ignoring the percent flag, and marks the row as having
            // fixed sizes.
            row.BestWidth = p;
            row.HasFixedSizes = true;
            break;
        }

        // Current cell.
        case 136: state_.Row().CurrentCell().VMerge = Byte(p); break;
        case 137: state_.Row().CurrentCell().HMerge = Byte(p); break;
        case 138: {
            TRDRTFCellProperties& cell = state_.Row().CurrentCell();
            cell.BestWidth = cell.WidthIsPercent ? Negate(p) : p;
            break;
        }
        case 139: {
            TRDRTFCellProperties& cell = state_.Row().CurrentCell();
            WidthTypeOf(p, cell.WidthIsPercent, cell.BestWidth);
            break;
        }
        case 140: {
            TRDRTFCellProperties& cell = state_.Row().CurrentCell();
            if (ValidColor(p)) cell.Color = colors_[static_cast<size_t>(p)];
            if (cell.Color == kRtfDefaultColor) cell.Color = kRtfNoColor;
            break;
        }
        case 141:
            if (ValidColor(p)) state_.Row().CurrentCell().PatternColor = colors_[static_cast<size_t>(p)];
            break;
        case 142: state_.Row().CurrentCell().Shading = p; break;
        case 143: state_.Row().CurrentCell().VAlign = Byte(p); break;
        case 144: {
            TRDRTFRowProperties& row = state_.Row();
            // The boundary closes the current cell. A new open cell is added while the row holds
            // fewer than kMaxRowCells records.
            row.CurrentCell().RightBoundary = p;
            // At the limit the last cell stays closed and later boundaries move it.
            if (row.Cells.size() < kMaxRowCells) {
                row.Cells.emplace_back();
                row.LastCellOpen = true;
            } else {
                row.LastCellOpen = false;
            }
            break;
        }
        case 149: {
            TRDRTFRowProperties& row = state_.Row();
            row.CurrentCell().BestWidth = p;
            row.HasFixedSizes = true;
            break;
        }
        case 150: {
            TRDRTFRowProperties& row = state_.Row();
            row.CurrentCell().BestHeight = p;
            row.HasFixedSizes = true;
            break;
        }

        // Codes the reader handles itself.
        case 47:
            // Changing the document code page makes the text decoder be chosen again.
            codePage_ = p;
            textDecoderStale_ = true;
            break;
        case 50:
            // Pending text is flushed first, so the page break follows the text before it. A
            // failed flush returns its status without raising the event.
            if (OnRequiredPageBreak) {
                uint8_t status = Flush(true, true);
                if (status != rtf_st_Ok) return status;
                OnRequiredPageBreak(*this);
            }
            break;
        case 89: return ChangeDestination(17, p);
        case 108:
            // The row record is finished before the tables are adjusted and RowEnd is raised, so
            // the consumer sees the completed row.
            state_.Row().FinishRow();
            AdjustTableLevel(true);
            TableEvent(rdf_tbl_RowEnd);
            break;
        case 109: {
            // Pending text goes out as the cell's last run, and the next text starts a new
            // paragraph. CellEnd is raised even when the flush failed; the flush's status is
            // returned afterwards.
            AdjustTableLevel(true);
            uint8_t status = Flush(true, true);
            pendingPosition_ = rtf_ts_NewPara;
            TableEvent(rdf_tbl_CellEnd);
            return status;
        }
        default:
            // Picture, numbering and list codes outside their destinations.
            break;
    }
    return rtf_st_Ok;
}

void TRDRTFReader::ApplyMarkerProperty(TRDRTFMarkerProperties& marker, uint8_t code, int32_t p) {
    switch (code) {
        case 75:
            // A level from 1 to 11 first copies that level's default marker into this marker.
            // Without default markers, or with any other level, only Level is set.
            if (state_.SectionProps.DefaultMarkers && p >= 1 && p <= 11) {
                // Copy first: the marker may be that very default marker.
                TRDRTFMarkerProperties source = (*state_.SectionProps.DefaultMarkers)[static_cast<size_t>(p - 1)];
                CopyMarker(marker, source, true);
            }
            marker.Level = p;
            break;
        case 76: marker.Hanging = true; break;
        case 77: marker.ListType = Byte(p); break;
        case 78:
        case 79:
        case 80:
        // Codes 78 to 81 set or clear bits 0 to 3 of the marker's font style.
        case 81: SetBit(marker.FontStyle, code - 78, p != 0); break;
        case 82:
            if (ValidColor(p)) marker.Color = colors_[static_cast<size_t>(p)];
            // The color is marked explicit even when the index was invalid and the color stayed
            // unchanged.
            marker.ExplicitFlags |= rtf_mef_Color;
            break;
        case 83:
            // The font is resolved to an index in the same way as for body text, falling back to
            // DefaultFont and then 0.
            marker.FontIndex = FontIndexOf(p, state_.DefaultFont);
            marker.ExplicitFlags |= rtf_mef_Font;
            break;
        case 84:
            marker.FontSize = RtfHalfPointsToPoints(p);
            marker.ExplicitFlags |= rtf_mef_Size;
            break;
        case 85: marker.Indent = p; break;
        case 86: marker.Space = p; break;
        case 87: marker.Alignment = Byte(p); break;
        case 88: marker.Start = p; break;
        default: break;
    }
}

void TRDRTFReader::ApplyListLevelProperty(TRDRTFListLevel97& level, uint8_t code, int32_t p) {
    switch (code) {
        case 0:
        case 1:
        case 2:
        case 3: SetBit(level.FontStyle, code, p != 0); break;
        case 8: level.FontSize = RtfHalfPointsToPoints(p); break;
        case 9:
            if (ValidColor(p)) level.Color = colors_[static_cast<size_t>(p)];
            break;
        case 14: level.LeftIndent = p; break;
        case 16: level.FirstIndent = p; break;
        case 37: level.FontIndex = FontIndexOf(p, state_.DefaultFont); break;
        case 94: level.Start = p; break;
        case 95:
            // Maps the parameter to the reader's own ListType numbering; any value not listed
            // gives 0.
            switch (p) {
                case 1: level.ListType = 4; break;
                case 2: level.ListType = 3; break;
                case 3: level.ListType = 2; break;
                case 4: level.ListType = 1; break;
                case 23: level.ListType = 5; break;
                default: level.ListType = 0; break;
            }
            break;
        case 96:
            // Values 1 and 2 swap places. Values other than 0, 1 and 2 leave the alignment
            // unchanged.
            if (p == 0) level.Alignment = 0;
            if (p == 1) level.Alignment = 2;
            if (p == 2) level.Alignment = 1;
            break;
        case 97: level.Old = p != 0; break;
        case 98: level.Indent = p; break;
        case 99: level.Space = p; break;
        case 100: level.Follow = p; break;
        case 101: level.Legal = p != 0; break;
        case 102: level.NoRestart = p != 0; break;
        case 107: level.TabPosition = p; break;
        default: break;
    }
}

uint8_t TRDRTFReader::ApplyUnicode(int32_t p) {
    // Only the low 16 bits are kept, so p = -4064 gives 61472.
    const char16_t ch = static_cast<char16_t>(static_cast<uint32_t>(p) & 0xFFFF);
    // A negative \uc skips nothing.
    const int32_t skip = state_.UnicodeSkip > 0 ? state_.UnicodeSkip : 0;
    switch (state_.Destination) {
        case destSkip:
            return rtf_st_Ok;
        case destText:
            // The skip count is set before the character is added, so the fallback characters that
            // follow are dropped.
            skipCount_ = skip;
            // With a UTF-16 consumer, the character joins the wide text.
            if (OnNewUnicodeText) return AddWideChar(ch);
            // Without a wide-text consumer the character joins the 8-bit text.
            AdjustTableLevel(true);
            return AddUnicodeEscape(p);
        case destLevelText:
            skipCount_ = skip;
            if (TRDRTFListLevel97* level = LastListLevel()) {
                if (level->LevelTextW.empty()) level->LevelTextW = AnsiToWide(level->LevelText, codePage_);
                level->LevelTextW.push_back(ch);
                level->LevelText += WideToAnsi(std::u16string_view(&ch, 1));
            }
            return rtf_st_Ok;
        default: {
            // With UnicodeSkip at 0 or below, the escape is dropped here and skipCount_ is left
            // alone.
            if (state_.UnicodeSkip <= 0) return rtf_st_Ok;
            skipCount_ = skip;
            // The character is converted to the current code page, and each resulting byte goes
            // through HandleChar as ordinary input. The first failing status stops the loop.
            for (char b : WideToAnsi(std::u16string_view(&ch, 1))) {
                uint8_t status = HandleChar(static_cast<unsigned char>(b));
                if (status != rtf_st_Ok) return status;
            }
            return rtf_st_Ok;
        }
    }
}

// Switches hidden text on or off. Setting the current value again changes nothing and reports
// nothing.
uint8_t TRDRTFReader::ApplyHidden(int32_t p) {
    TRDRTFCharProperties& chars = state_.CharProps;
    bool hidden = p != 0;
    if (hidden == chars.Hidden) return rtf_st_Ok;
    // Switching hidden text on first reports a visible run, possibly empty,
    // so that a consumer that drops hidden runs loses no paragraph start.
    forceEmit_ = !chars.Hidden;
    // The flush runs while the old Hidden value is still in force, so the pending text carries the
    // formatting it was read in.
    uint8_t status = Flush(false, false);
    // forceEmit_ holds only for this one flush.
    forceEmit_ = false;
    chars.Hidden = hidden;
    return status;
}

}  // namespace tovra
