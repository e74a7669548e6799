// Operations on the RTF reader's formatting records that only the reader
// uses: half points, the marker copy, the highlight colours and the cell
// shading mix. Not for use outside the reader.
#pragma once

#include <cstdint>

#include "platform/color.h"
#include "richtext/rtf/rtf_properties.h"

namespace tovra {

// Half points to points, rounded to the nearest integer with ties to the
// even one (21 -> 10, 23 -> 12, 24 -> 12).
int32_t RtfHalfPointsToPoints(int32_t halfPoints);

// Copies a marker into another. Always: ListType, Alignment, Indent, Space,
// Start, ExplicitFlags, TextAfter, TextBefore, Hanging. Not partial: also
// FontIndex, FontStyle, Color, FontSize and Level. Partial: Color, FontIndex
// and FontSize only where the copied ExplicitFlags bit is clear, each of the
// four FontStyle bits only where ExplicitFlags bit 3 + n is clear; Level stays.
void CopyMarker(TRDRTFMarkerProperties& target, const TRDRTFMarkerProperties& source, bool partial);

// The RGB value of a colour: system colours (0xFF0000nn) through the usual
// Windows defaults, clNone as white, RGB colours unchanged.
TColor RtfColorToRgb(TColor color);

// Mixes a cell's colour with its pattern colour by its shading (hundredths
// of a percent, limited to 0..10000): for shading >= 1 the cell colour
// becomes the mix (no colour counts as white), and Shading and PatternColor
// become 0.
void MixCellShading(TRDRTFCellProperties& cell);

// The fixed highlight colours 1..16; every other value gives clNone.
TColor RtfHighlightColor(int32_t index);

}  // namespace tovra
