// Style matching of the document builder: the text and paragraph style of
// each run, an existing style of the style sheet when one is equal in every
// compared property, otherwise a new one.
#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/ansi_char_tables.h"
#include "richtext/loading/rtf_builder_internal.h"

namespace tovra {

using namespace rtf_builder_detail;

namespace {

// Codes 0 to 3 are taken as the TRDAlignment of the same value, and any larger code becomes left.
TRDAlignment ParaAlignmentOf(uint8_t rtfAlignment) {
    return rtfAlignment <= 3 ? static_cast<TRDAlignment>(rtfAlignment) : rdaLeft;
}

// The sign of a vertical shift: 0 normal, -1 subscript, 1 superscript.
int VShiftSign(uint8_t rtfVShift) { return rtfVShift == 0 ? 0 : (rtfVShift == 1 ? -1 : 1); }
// A style's signed shift maps any negative value to subscript. The RTF overload above maps code 1
// to subscript and any other nonzero code to superscript.
int VShiftSign(int32_t styleVShift) { return styleVShift == 0 ? 0 : (styleVShift < 0 ? -1 : 1); }

}  // namespace

namespace rtf_builder_detail {

// The border of a paragraph as a paragraph style describes it.
struct ParaBorder {
    // rdbNone with no visible side is what a paragraph without a border record gets.
    TRDBorderStyle kind = rdbNone;
    int32_t width = 0;
    int32_t inner = 0;
    TColor color = clNone;
    TRDBooleanRect visible{false, false, false, false};

    // The thickness added to a bordered style's spacing and indents. Example: a double border of
    // width 2 and inner 3 totals 2 * 2 + 3 = 7.
    int64_t TotalWidth() const {
        switch (kind) {
            case rdbSingle: return width;
            case rdbDouble: return 2 * int64_t{width} + inner;
            case rdbTriple: return 3 * int64_t{width} + 2 * int64_t{inner};
            case rdbThickInside:
            case rdbThickOutside: return 3 * int64_t{width} + inner;
            case rdbNone: break;
        }
        return 0;
    }
};

}  // namespace rtf_builder_detail

namespace {

// The kind, width and inner width of a border side of style code `style`
// and width `sideWidth` (twips) at `ppi`; `farSide` for the right and
// bottom sides.
void MeasureBorder(ParaBorder& b, uint8_t style, int32_t sideWidth, bool farSide, int ppi) {
    // w = Width * F, kept exact: round(k * w / d) = RoundRatio(k * Width * ppi, d * 1440).
    const int64_t wp = int64_t{sideWidth} * ppi;
    // roundW(k, d) rounds sideWidth * ppi * k / (1440 * d) in one division. Example: 30 twips at
    // 96 ppi give roundW(1, 1) = 2880 / 1440 = 2 and roundW(1, 2) = 2880 / 2880 = 1.
    auto roundW = [wp](int64_t times, int64_t div) { return RoundRatio(wp * times, 1440 * div); };
    // On the right and bottom sides, one RTF style maps to the opposite inside/outside kind from
    // the one used on the near sides.
    const TRDBorderStyle thinThick = farSide ? rdbThickInside : rdbThickOutside;
    const TRDBorderStyle thickThin = farSide ? rdbThickOutside : rdbThickInside;
    switch (style) {
        case 2:  // thick
            b.kind = rdbSingle, b.width = roundW(2, 1), b.inner = 0;
            break;
        case 4:   // double
        case 22:  // wavy double
            // At 30 twips and 96 ppi this gives width 2 and inner 2 * 2 - 1 = 3.
            b.kind = rdbDouble, b.width = roundW(1, 1), b.inner = 2 * b.width - 1;
            break;
        case 7:  // hairline
            b.kind = rdbSingle, b.width = 1, b.inner = 0;
            break;
        case 11:  // triple
            b.kind = rdbTriple, b.width = roundW(1, 1), b.inner = 2 * b.width - 1;
            break;
        case 12:  // thin-thick small
            // At 30 twips and 96 ppi this gives width 1 and inner 1 + (1 + 1) / 2 = 2.
            b.kind = thinThick, b.width = roundW(1, 2), b.inner = b.width + (b.width + 1) / 2;
            break;
        case 15:  // thin-thick medium
            b.kind = thinThick, b.width = roundW(1, 2), b.inner = 2 * b.width + (b.width + 1) / 2;
            break;
        case 18:  // thin-thick large
            // The large variants draw 1-pixel lines and put the full converted width, plus one,
            // into the inner gap.
            b.kind = thinThick, b.width = 1, b.inner = roundW(1, 1) + 1;
            break;
        case 13:  // thick-thin small: measured like the medium one
        case 16:  // thick-thin medium
            b.kind = thickThin, b.width = roundW(1, 2), b.inner = 2 * b.width + (b.width + 1) / 2;
            break;
        case 19:  // thick-thin large
            b.kind = thickThin, b.width = 1, b.inner = roundW(1, 1) + 1;
            break;
        case 14:  // thin-thick-thin small
            b.kind = rdbTriple, b.width = roundW(1, 3), b.inner = 2 * b.width - 1;
            break;
        case 17:  // thin-thick-thin medium
            b.kind = rdbTriple, b.width = roundW(1, 2), b.inner = 3 * b.width - 1;
            break;
        case 20:  // thin-thick-thin large
            b.kind = rdbTriple, b.width = 1, b.inner = roundW(1, 1);
            break;
        // Any style code not listed above is a single line of the full converted width.
        default: b.kind = rdbSingle, b.width = roundW(1, 1), b.inner = 0; break;
    }
}

// The first present side among top, left, bottom and right decides the
// border's kind, width and colour.
ParaBorder BorderOf(const TRDRTFParaProperties& para, int ppi) {
    ParaBorder b;
    if (!para.Border) return b;
    b.visible.Left = para.HasBorderSide(rtf_side_Left);
    b.visible.Top = para.HasBorderSide(rtf_side_Top);
    b.visible.Right = para.HasBorderSide(rtf_side_Right);
    b.visible.Bottom = para.HasBorderSide(rtf_side_Bottom);
    // Only the first present side in this order is measured, and its kind, width and colour apply
    // to every visible side. For example, a top thin red side and a bottom double blue side give a
    // red thin border on both.
    static constexpr int kOrder[] = {rtf_side_Top, rtf_side_Left, rtf_side_Bottom, rtf_side_Right};
    for (int s : kOrder) {
        if (!para.HasBorderSide(s)) continue;
        const TRDRTFBorderSide& side = *para.Border->Sides[static_cast<size_t>(s)];
        b.color = side.Color;
        // farSide is true for the right and bottom sides, which swaps the thin-thick kinds in
        // MeasureBorder.
        MeasureBorder(b, side.Style, side.Width, s == rtf_side_Right || s == rtf_side_Bottom, ppi);
        break;
    }
    return b;
}

// Any style fits a run with no multiple line spacing. Otherwise a space-between style fits only at
// spacing 1 or less and percent 100 or less, and any other style fits when its spacing equals the
// percent or both are below 100. So 150 needs exactly 150, while 90 fits 80.
bool LineSpacingCompatible(const TParaInfo& style, uint8_t multiple, int64_t percent) {
    if (multiple == 0) return true;
    if (style.LineSpacingType == rdlsSpaceBetween) return style.LineSpacing <= 1 && percent <= 100;
    return style.LineSpacing == percent || (style.LineSpacing < 100 && percent < 100);
}

bool BorderCompatible(const TParaInfo& style, const ParaBorder& b) {
    // Without a border only border-less styles fit. With one, the kind, both widths, the colour
    // and each visible side must be equal.
    if (b.kind == rdbNone) return style.Border.Style == rdbNone;
    const TRDBorder& s = style.Border;
    return s.Style == b.kind && s.Width == b.width && s.InternalWidth == b.inner &&
           s.Color == b.color && s.VisibleBorders.Left == b.visible.Left &&
           s.VisibleBorders.Top == b.visible.Top && s.VisibleBorders.Right == b.visible.Right &&
           s.VisibleBorders.Bottom == b.visible.Bottom;
}

// Hashing of the compared properties of styles, so that the search for an
// equal style stays fast when hostile input adds thousands of styles.
uint64_t Mix(uint64_t h, uint64_t v) {
    // Each value changes h through shifts of h itself, so the result depends on the order in which
    // values are mixed.
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}

// Each byte is lower-cased through the ANSI tables before hashing, so names that differ only in
// case land in the same bucket, as the case-insensitive name comparison needs.
uint64_t HashLowerName(std::string_view name) {
    const AnsiCharTables& t = AnsiCharTables::Get();
    uint64_t h = 1469598103934665603ull;
    for (char c : name) {
        h ^= t.ToLower(static_cast<unsigned char>(c));
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace

namespace rtf_builder_detail {

// The properties a run's text style must equal (the charset is compared
// separately: a style of the default charset matches any).
struct TextKey {
    std::string_view name;
    int32_t size = 0;
    TColor color = 0;
    TColor backColor = 0;
    TFontStyles style;
    int32_t charScale = 100;
    int32_t spacing = 0;
    int vshift = 0;
    bool jump = false;
    uint8_t charset = 0;

    // The charset is left out because a default-charset style matches any charset. With anyJump
    // the jump flag is left out too, so hyperlink and plain styles share a bucket. Adding 1 makes
    // vshift -1..1 non-negative.
    uint64_t Hash(bool anyJump) const {
        uint64_t h = HashLowerName(name);
        for (uint64_t v :
             {uint64_t(uint32_t(size)), uint64_t(color), uint64_t(backColor),
              uint64_t(style.Bits()), uint64_t(uint32_t(charScale)), uint64_t(uint32_t(spacing)),
              uint64_t(vshift + 1), uint64_t(anyJump ? 0 : jump)}) {
            h = Mix(h, v);
        }
        return h;
    }
    // Every property but the name, exactly, for RecentTextStyles.
    RecentTextStyles::Fields Fields() const {
        // The charset and jump are exact here, so RecentTextStyles hits only for a key identical
        // to one already found, even though MatchedBy is looser.
        return {size, int64_t{color}, int64_t{backColor}, style.Bits(), charScale, spacing, vshift,
                jump, charset};
    }
    // The name views the style's own string, so this key is only hashed right away and is not
    // kept.
    static TextKey Of(const TFontInfo& s) {
        TextKey k;
        k.name = s.FontName;
        k.size = s.Size;
        k.color = s.Color;
        k.backColor = s.BackColor;
        k.style = s.Style;
        k.charScale = s.CharScale;
        k.spacing = s.CharSpacing;
        k.vshift = VShiftSign(s.VShift);
        k.jump = s.Jump;
        k.charset = s.Charset;
        return k;
    }
    bool MatchedBy(const TFontInfo& s, bool anyJump) const {
        // A style with any StyleEx effect is never matched. The font name is compared last,
        // without ANSI case.
        return s.Size == size && s.Color == color && s.BackColor == backColor && s.Style == style &&
               (s.Charset == charset || s.Charset == DEFAULT_CHARSET) && s.CharScale == charScale &&
               s.CharSpacing == spacing && s.StyleEx.Empty() && VShiftSign(s.VShift) == vshift &&
               (anyJump || s.Jump == jump) && EqualsIgnoringAnsiCase(s.FontName, name);
    }
};

// The properties a paragraph style must equal, besides the line spacing and
// the details of the border.
struct ParaKey {
    TRDAlignment alignment = rdaLeft;
    int32_t left = 0, right = 0, first = 0, before = 0, after = 0;
    TColor shading = 0;
    TRDBorderStyle border = rdbNone;

    // The border's kind is hashed, but its details and the line spacing are checked per candidate
    // after the bucket lookup.
    uint64_t Hash() const {
        uint64_t h = 0;
        for (uint64_t v : {uint64_t(alignment), uint64_t(uint32_t(left)), uint64_t(uint32_t(right)),
                           uint64_t(uint32_t(first)), uint64_t(uint32_t(before)),
                           uint64_t(uint32_t(after)), uint64_t(shading), uint64_t(border)}) {
            h = Mix(h, v);
        }
        return h;
    }
    // Hashes a stored style by the same fields a run's key uses. A bordered style stores its
    // widened spacing and indents, and those are what get hashed.
    static ParaKey Of(const TParaInfo& s) {
        return ParaKey{s.Alignment,   s.LeftIndent, s.RightIndent,      s.FirstIndent,
                       s.SpaceBefore, s.SpaceAfter, s.Background.Color, s.Border.Style};
    }
    bool MatchedBy(const TParaInfo& s) const {
        return s.Alignment == alignment && s.LeftIndent == left && s.RightIndent == right &&
               s.FirstIndent == first && s.SpaceBefore == before && s.SpaceAfter == after &&
               s.Background.Color == shading && s.Border.Style == border;
    }
};

}  // namespace rtf_builder_detail

// When styles are taken as specified, the settings' number is returned. With an empty font table,
// every run gets style 0. Otherwise the recent cache is tried first, then the style search, and a
// new style is added last.
int32_t TRDRTFDocumentBuilder::TextStyleFor(const TRDRTFReader& reader) {
    if (!AddStyles(settings_.TextStyleMode)) return settings_.TextStyleNo();
    if (reader.Fonts().empty()) return 0;
    const TextKey key = TextKeyOf(reader);
    // An all-caps run skips both lookups and always adds a style carrying rdfsAllCaps.
    const bool allCaps = (reader.State().CharProps.StyleEx & rtf_fsx_AllCaps) != 0;
    // A style with effects (StyleEx) never matches, so every run in capitals
    // adds a style of its own.
    if (!allCaps) {
        const RecentTextStyles::Fields fields = key.Fields();
        const int32_t recent = recentTextStyles_.Find(key.name, fields);
        if (recent >= 0) return recent;
        const int32_t found = FindTextStyle(key);
        if (found >= 0) {
            recentTextStyles_.Remember(key.name, fields, found);
            return found;
        }
    }
    TFontInfos& styles = style_->TextStyles;
    TFontInfo& s = styles.Add();
    s.Standard = false;
    s.Jump = key.jump;
    s.Style = key.style;
    s.Size = key.size;
    s.Color = key.color;
    s.BackColor = key.backColor;
    // key.name views the reader's font name or override, so the name is copied into the style
    // here.
    s.FontName.assign(key.name.data(), key.name.size());
    s.Charset = key.charset;
    s.CharScale = key.charScale;
    s.CharSpacing = key.spacing;
    // Only the sign is kept: subscript becomes -25 and superscript 45. The size was already halved
    // in TextKeyOf.
    s.VShift = key.vshift == 0 ? 0 : (key.vshift < 0 ? -25 : 45);
    if (allCaps) s.StyleEx.Include(rdfsAllCaps);
    // IndexTextStyle adds the new style to the buckets only once the hash index exists.
    IndexTextStyle(styles.Count() - 1);
    return styles.Count() - 1;
}

// The text style a run asks for, from the character record and the font
// list (which is not empty).
TextKey TRDRTFDocumentBuilder::TextKeyOf(const TRDRTFReader& reader) const {
    const TRDRTFFontList& fonts = reader.Fonts();
    const TRDRTFReaderState& state = reader.State();
    const TRDRTFCharProperties& cp = state.CharProps;
    // A font index outside the table falls back to the first font, which TextStyleFor has ensured
    // exists.
    const size_t fontIndex = cp.FontIndex >= 0 && static_cast<size_t>(cp.FontIndex) < fonts.size()
                                 ? static_cast<size_t>(cp.FontIndex)
                                 : 0;
    const TRDRTFFont& font = fonts[fontIndex];
    TextKey key;
    key.name = cp.FontNameOverride.empty() ? std::string_view(font.Name)
                                           : std::string_view(cp.FontNameOverride);
    // Shifted text gets half the size through RoundRatio, so 24 becomes 12.
    key.size = cp.VShift != 0 ? RoundRatio(cp.Size, 2) : cp.Size;
    key.color = cp.Color;
    key.backColor = cp.BackColor;
    key.style = FontStylesOf(cp.Style);
    key.charScale = cp.CharScale;
    key.spacing = scale_(cp.CharSpacing);
    key.vshift = VShiftSign(cp.VShift);
    // Every run inside a field whose instruction contains HYPERLINK becomes a jump.
    key.jump = state.FieldInstruction.find("HYPERLINK") != std::string::npos;
    key.charset = font.Charset;
    return key;
}

// Up to 48 styles are searched one by one. The first time more exist, every style is hashed, and
// IndexTextStyle keeps the index current after that. Indices are added in increasing order, so a
// bucket yields the lowest matching style first, as the linear search does.
int32_t TRDRTFDocumentBuilder::FindTextStyle(const TextKey& key) {
    const TFontInfos& styles = style_->TextStyles;
    const bool anyJump = settings_.UseHypertextStyles;
    if (!textIndex_.Built() && styles.Count() > StyleIndex::kLinearLimit) {
        textIndex_.MarkBuilt();
        for (int i = 0; i < styles.Count(); ++i) IndexTextStyle(i);
    }
    if (!textIndex_.Built()) {
        for (int i = 0; i < styles.Count(); ++i) {
            if (key.MatchedBy(styles.Items(i), anyJump)) return i;
        }
        return -1;
    }
    if (const std::vector<int32_t>* bucket = textIndex_.Find(key.Hash(anyJump))) {
        for (int32_t i : *bucket) {
            if (key.MatchedBy(styles.Items(i), anyJump)) return i;
        }
    }
    return -1;
}

void TRDRTFDocumentBuilder::IndexTextStyle(int32_t index) {
    if (!textIndex_.Built()) return;
    const TFontInfo& s = style_->TextStyles.Items(index);
    if (!s.StyleEx.Empty()) return;  // never matches
    // Styles are hashed under the current UseHypertextStyles. Changing that setting while the
    // index exists would put styles in other buckets than the ones searched.
    textIndex_.Add(TextKey::Of(s).Hash(settings_.UseHypertextStyles), index);
}

int32_t TRDRTFDocumentBuilder::ParaStyleFor(const TRDRTFReader& reader) {
    if (!AddStyles(settings_.ParaStyleMode)) return settings_.ParaStyleNo();
    const TRDRTFParaProperties& pp = reader.State().ParaProps;
    const ParaBorder border = BorderOf(pp, scale_.PixelsPerInch());
    const TRDAlignment alignment = ParaAlignmentOf(pp.Alignment);
    const int32_t left = scale_(pp.LeftIndent);
    const int32_t right = scale_(pp.RightIndent);
    const int32_t first = scale_(pp.FirstIndent);
    const int32_t before = scale_(pp.SpaceBefore);
    const int32_t after = scale_(pp.SpaceAfter);
    const int64_t lineSpacing = int64_t{pp.LineSpacing};
    // The magnitude is scaled so that 240 gives 100: both 360 and -360 give 150.
    const int64_t percent = (lineSpacing < 0 ? -lineSpacing : lineSpacing) * 100 / 240;

    TParaInfos& styles = style_->ParaStyles;
    // Only the border's kind is part of the key, and BorderCompatible checks the rest.
    const ParaKey key{alignment, left, right, first, before, after, pp.ShadingColor, border.kind};
    const int32_t found = FindParaStyle(key, pp.LineSpacingMultiple, percent, border);
    if (found >= 0) return found;
    TParaInfo& s = styles.Add();
    s.Standard = false;
    s.Alignment = alignment;
    s.LeftIndent = left;
    s.RightIndent = right;
    s.FirstIndent = first;
    s.SpaceBefore = before;
    s.SpaceAfter = after;
    // Without multiple spacing, the default line spacing stays. With it, the signed value is
    // scaled, so 480 becomes 200.
    if (pp.LineSpacingMultiple != 0) s.LineSpacing = Clamp32(lineSpacing * 100 / 240);
    s.Background.Color = pp.ShadingColor;
    if (border.kind != rdbNone) {
        s.Border.Style = border.kind;
        s.Border.Width = border.width;
        s.Border.InternalWidth = border.inner;
        s.Border.Color = border.color;
        s.Border.VisibleBorders = border.visible;
        // The border is drawn inside the paragraph's spacing and indents.
        const int64_t total = border.TotalWidth();
        s.SpaceBefore = Clamp32(s.SpaceBefore + total);
        s.SpaceAfter = Clamp32(s.SpaceAfter + total);
        s.LeftIndent = Clamp32(s.LeftIndent + total);
        s.RightIndent = Clamp32(s.RightIndent + total);
    }
    IndexParaStyle(styles.Count() - 1);
    return styles.Count() - 1;
}

// The search works in two phases like FindTextStyle: linear up to the limit, through hash buckets
// after it. Each candidate must also pass the line-spacing and border checks.
int32_t TRDRTFDocumentBuilder::FindParaStyle(const ParaKey& key, uint8_t multiple, int64_t percent,
                                             const ParaBorder& border) {
    const TParaInfos& styles = style_->ParaStyles;
    auto matches = [&](const TParaInfo& s) {
        return key.MatchedBy(s) && LineSpacingCompatible(s, multiple, percent) &&
               BorderCompatible(s, border);
    };
    if (!paraIndex_.Built() && styles.Count() > StyleIndex::kLinearLimit) {
        paraIndex_.MarkBuilt();
        for (int i = 0; i < styles.Count(); ++i) IndexParaStyle(i);
    }
    if (!paraIndex_.Built()) {
        for (int i = 0; i < styles.Count(); ++i) {
            if (matches(styles.Items(i))) return i;
        }
        return -1;
    }
    if (const std::vector<int32_t>* bucket = paraIndex_.Find(key.Hash())) {
        for (int32_t i : *bucket) {
            if (matches(styles.Items(i))) return i;
        }
    }
    return -1;
}

void TRDRTFDocumentBuilder::IndexParaStyle(int32_t index) {
    // Before the index exists, styles are found by the linear search, so nothing needs to be
    // added.
    if (paraIndex_.Built())
        paraIndex_.Add(ParaKey::Of(style_->ParaStyles.Items(index)).Hash(), index);
}

int32_t TRDRTFDocumentBuilder::DefaultParaNo(uint8_t alignment) {
    // Styles are only ever appended during a load, so the first style equal
    // to the wanted one stays the same: the result is kept per alignment.
    const TRDAlignment wanted = ParaAlignmentOf(alignment);
    // ParaAlignmentOf yields 0 to 3, which fits the four cache entries; -1 there means not
    // computed yet.
    int32_t& cached = defaultParaCache_[static_cast<size_t>(wanted)];
    if (cached >= 0) return cached;
    TParaInfos& styles = style_->ParaStyles;
    // An empty sheet gets a default style, so that style 0 exists to be copied.
    if (styles.Count() == 0) {
        styles.Add();
        IndexParaStyle(0);
    }
    const TParaInfo& first = styles.Items(0);
    int32_t result = 0;
    // Style 0 is used as it is when it has no indents and the wanted alignment. Otherwise a copy
    // with zero indents and that alignment is looked up with FindSuchParaStyle from index 0, and
    // added if none is found. Example: a centred style 0 with left 10, asked for left alignment,
    // leads to a left-aligned copy without indents.
    if (first.LeftIndent != 0 || first.RightIndent != 0 || first.FirstIndent != 0 ||
        first.Alignment != wanted) {
        TParaInfo copy = first;
        copy.LeftIndent = 0;
        copy.RightIndent = 0;
        copy.FirstIndent = 0;
        copy.Alignment = wanted;
        result = styles.FindSuchParaStyle(0, copy);
        if (result < 0) {
            styles.Add() = copy;
            result = styles.Count() - 1;
            IndexParaStyle(result);
        }
    }
    // The result is stored so later calls with the same alignment skip the search.
    cached = result;
    return result;
}

}  // namespace tovra
