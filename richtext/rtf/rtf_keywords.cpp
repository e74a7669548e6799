// The keyword vocabulary of the RTF reader.
#include "richtext/rtf/rtf_keywords.h"

#include <array>

namespace tovra {
namespace {

using D = TRDRTFDestinationCode;
using P = TRDRTFPropertyCode;
using S = TRDRTFSpecialCode;

// Each helper builds a TRDRTFsymbol by brace initialisation, so the argument types pick the
// record's constructor: a plain char here, a char16_t unit with a byte, a destination code or a
// special code.
constexpr TRDRTFsymbol Char(std::string_view keyword, char c) { return {keyword, c}; }
// Keeps both forms of a typographic character, for example emdash gives the UTF-16 unit U+2014 and
// the single byte '-'.
constexpr TRDRTFsymbol WideChar(std::string_view keyword, char16_t unit, char fallback) {
    return {keyword, unit, fallback};
}
// Destination records carry only the code; ChangeDestination decides what the group becomes, and
// D::Skip makes the whole group ignored.
constexpr TRDRTFsymbol Destination(std::string_view keyword, D code) { return {keyword, code}; }
constexpr TRDRTFsymbol Special(std::string_view keyword, S code) { return {keyword, code}; }
// A property keyword whose parameter, when given, is the value; else `def`.
constexpr TRDRTFsymbol Property(std::string_view keyword, P code, int32_t def,
                                TRDRTFAffects affects = rtf_af_None) {
    // The fourth field is false, so a written parameter replaces `def`: \fs20 yields 20 while a
    // bare \fs yields 24.
    return {keyword, code, def, false, affects};
}
// A property keyword that always sets `value`, whatever its parameter.
constexpr TRDRTFsymbol Fixed(std::string_view keyword, P code, int32_t value,
                             TRDRTFAffects affects = rtf_af_None) {
    // The fourth field is true, so the parameter is ignored: \qc and \qc5 both set Alignment to 2.
    return {keyword, code, value, true, affects};
}

// In ascending byte order of the keywords (checked below). pnuld stands
// twice with identical values.
constexpr std::array<TRDRTFsymbol, kRtfKeywordCount> kKeywords = {{
    Char("\n", '\n'),
    Char("\r", '\n'),
    Special("'", S::HexByte),
    Special("*", S::Ignorable),
    Char("\\", '\\'),
    Property("absnoovrlp", P::Positioned, 0, rtf_af_Para),
    Property("additive", P::StyleAdditive, 0),
    Property("ansicpg", P::AnsiCodePage, 0),
    Destination("author", D::Skip),
    Property("b", P::Bold, 1, rtf_af_Char),
    Special("bin", S::Binary),
    Property("blue", P::Blue, 0),
    Fixed("brdrb", P::ParagraphBorderSide, 3, rtf_af_Para),
    Property("brdrcf", P::BorderColor, 0, rtf_af_Para),
    Fixed("brdrdash", P::BorderStyle, 6, rtf_af_Para),
    Fixed("brdrdashd", P::BorderStyle, 9, rtf_af_Para),
    Fixed("brdrdashdd", P::BorderStyle, 10, rtf_af_Para),
    Fixed("brdrdashdotstr", P::BorderStyle, 23, rtf_af_Para),
    Fixed("brdrdashsm", P::BorderStyle, 8, rtf_af_Para),
    Fixed("brdrdb", P::BorderStyle, 4, rtf_af_Para),
    Fixed("brdrdot", P::BorderStyle, 5, rtf_af_Para),
    Fixed("brdremboss", P::BorderStyle, 24, rtf_af_Para),
    Fixed("brdrengrave", P::BorderStyle, 24, rtf_af_Para),
    Fixed("brdrhair", P::BorderStyle, 7, rtf_af_Para),
    Fixed("brdrinset", P::BorderStyle, 26, rtf_af_Para),
    Fixed("brdrl", P::ParagraphBorderSide, 0, rtf_af_Para),
    Fixed("brdroutset", P::BorderStyle, 27, rtf_af_Para),
    Fixed("brdrr", P::ParagraphBorderSide, 2, rtf_af_Para),
    Fixed("brdrs", P::BorderStyle, 1, rtf_af_Para),
    Fixed("brdrsh", P::BorderStyle, 3, rtf_af_Para),
    Fixed("brdrt", P::ParagraphBorderSide, 1, rtf_af_Para),
    Fixed("brdrth", P::BorderStyle, 2, rtf_af_Para),
    Fixed("brdrthtnlg", P::BorderStyle, 19, rtf_af_Para),
    Fixed("brdrthtnmg", P::BorderStyle, 16, rtf_af_Para),
    Fixed("brdrthtnsg", P::BorderStyle, 13, rtf_af_Para),
    Fixed("brdrtnthlg", P::BorderStyle, 18, rtf_af_Para),
    Fixed("brdrtnthmg", P::BorderStyle, 15, rtf_af_Para),
    Fixed("brdrtnthsg", P::BorderStyle, 12, rtf_af_Para),
    Fixed("brdrtnthtnlg", P::BorderStyle, 20, rtf_af_Para),
    Fixed("brdrtnthtnmg", P::BorderStyle, 17, rtf_af_Para),
    Fixed("brdrtnthtnsg", P::BorderStyle, 14, rtf_af_Para),
    Fixed("brdrtriple", P::BorderStyle, 11, rtf_af_Para),
    Property("brdrw", P::BorderWidth, 1, rtf_af_Para),
    Fixed("brdrwavy", P::BorderStyle, 21, rtf_af_Para),
    Fixed("brdrwavydb", P::BorderStyle, 22, rtf_af_Para),
    Property("brsp", P::BorderSpacing, 0, rtf_af_Para),
    Destination("buptim", D::Skip),
    Property("caps", P::AllCaps, 1, rtf_af_Char),
    Property("cbpat", P::ShadingColor, 0, rtf_af_Para),
    Fixed("cell", P::CellEnd, 0),
    Property("cellx", P::CellBoundary, 0),
    Property("cf", P::Color, 0, rtf_af_Char),
    Property("charscalex", P::CharScale, 100, rtf_af_Char),
    Property("chcbpat", P::BackColor, 0, rtf_af_Char),
    Fixed("clbrdrb", P::CellBorderSide, 3, rtf_af_Para),
    Fixed("clbrdrl", P::CellBorderSide, 0, rtf_af_Para),
    Fixed("clbrdrr", P::CellBorderSide, 2, rtf_af_Para),
    Fixed("clbrdrt", P::CellBorderSide, 1, rtf_af_Para),
    Property("clcbpat", P::CellColor, 0),
    Property("clcfpat", P::CellPatternColor, 0),
    Property("clftsWidth", P::CellWidthType, 0),
    Fixed("clmgf", P::CellHMerge, 1),
    Fixed("clmrg", P::CellHMerge, 2),
    Property("clshdng", P::CellShading, 0),
    Fixed("clvertalb", P::CellVAlign, 1),
    Fixed("clvertalc", P::CellVAlign, 2),
    Fixed("clvertalt", P::CellVAlign, 0),
    Fixed("clvmgf", P::CellVMerge, 1),
    Fixed("clvmrg", P::CellVMerge, 2),
    Property("clwWidth", P::CellWidth, 0),
    Destination("colortbl", D::ColorTable),
    Property("cols", P::ColumnCount, 1),
    Destination("comment", D::Skip),
    Destination("creatim", D::Skip),
    Property("cs", P::CharacterStyle, 0),
    Property("deff", P::DefaultFont, 0),
    Fixed("dibitmap", P::PictureKind, 6),
    Destination("doccomm", D::Skip),
    Property("ds", P::SectionStyle, 0),
    WideChar("emdash", u'\u2014', '-'),
    Fixed("emfblip", P::PictureKind, 0),
    WideChar("endash", u'\u2013', '-'),
    Property("expndtw", P::CharSpacing, 0, rtf_af_Char),
    Property("f", P::Font, 0, rtf_af_Char),
    Fixed("facingp", P::FacingPages, 1),
    Fixed("fbidi", P::FontFamily, 7),
    Property("fcharset", P::FontCharset, 0, rtf_af_Char),
    Fixed("fdecor", P::FontFamily, 5),
    Property("fi", P::FirstIndent, 0, rtf_af_Para),
    Destination("field", D::Field),
    Destination("fldinst", D::FieldInstruction),
    Destination("fldrslt", D::FieldResult),
    Fixed("fmodern", P::FontFamily, 3),
    Fixed("fnil", P::FontFamily, 0),
    Destination("fonttbl", D::FontTable),
    Destination("footer", D::Footer),
    Destination("footerf", D::Skip),
    Destination("footerl", D::Skip),
    Destination("footerr", D::Skip),
    Property("footery", P::FooterY, 720),
    Destination("footnote", D::Skip),
    Fixed("froman", P::FontFamily, 1),
    Property("fs", P::FontSize, 24, rtf_af_Char),
    Fixed("fscript", P::FontFamily, 4),
    Fixed("fswiss", P::FontFamily, 2),
    Fixed("ftech", P::FontFamily, 6),
    Destination("ftncn", D::Skip),
    Destination("ftnsep", D::Skip),
    Destination("ftnsepc", D::Skip),
    Property("green", P::Green, 0),
    Destination("header", D::Header),
    Destination("headerf", D::Skip),
    Destination("headerl", D::Skip),
    Destination("headerr", D::Skip),
    Property("headery", P::HeaderY, 720),
    Property("highlight", P::Highlight, 0, rtf_af_Char),
    Property("i", P::Italic, 1, rtf_af_Char),
    Property("ilvl", P::ListLevel, 1, rtf_af_Para),
    Destination("info", D::Skip),
    Property("intbl", P::InTable, 0),
    Property("itap", P::NestingLevel, 1),
    Fixed("jpegblip", P::PictureKind, 2),
    Destination("keywords", D::Skip),
    Fixed("landscape", P::Landscape, 1),
    WideChar("ldblquote", u'\u201C', '"'),
    Property("levelfollow", P::LevelFollow, 0),
    Property("levelindent", P::LevelIndent, 0),
    Property("leveljc", P::LevelAlignment, 0),
    Property("levellegal", P::LevelLegal, 1),
    Property("levelnfc", P::LevelNumberFormat, 0),
    Property("levelnorestart", P::LevelNoRestart, 1),
    Destination("levelnumbers", D::LevelNumbers),
    Property("levelold", P::LevelOld, 1),
    Property("levelspace", P::LevelSpace, 0),
    Property("levelstartat", P::LevelStart, 1),
    Destination("leveltext", D::LevelText),
    Destination("lfolevel", D::ListOverrideLevel),
    Property("li", P::LeftIndent, 0, rtf_af_Para),
    Char("line", '\r'),
    Destination("list", D::List),
    Property("listid", P::ListId, 0),
    Destination("listlevel", D::ListLevel),
    Destination("listname", D::ListName),
    Destination("listoverride", D::ListOverride),
    Property("listoverridecount", P::OverrideCount, 0),
    Property("listoverridestartat", P::OverrideStart, 1),
    Destination("listoverridetable", D::ListOverrideTable),
    Property("listsimple", P::ListSimple, 1),
    Destination("listtable", D::ListTable),
    Destination("listtext", D::Skip),
    WideChar("lquote", u'\u2018', '\''),
    Property("ls", P::ListOverride, 1, rtf_af_Para),
    Fixed("macpict", P::PictureKind, 3),
    Property("margb", P::MarginBottom, 1440),
    Property("margl", P::MarginLeft, 1800),
    Property("margr", P::MarginRight, 1800),
    Property("margt", P::MarginTop, 1440),
    Fixed("nestcell", P::CellEnd, 1),
    Fixed("nestrow", P::RowEnd, 1),
    Destination("nesttableprops", D::NestedTableProperties),
    Destination("nonesttables", D::Skip),
    Fixed("nosupersub", P::VShift, 0, rtf_af_Char),
    Destination("operator", D::Skip),
    Property("page", P::PageBreak, 0),
    Property("paperh", P::PaperHeight, 15480),
    Property("paperw", P::PaperWidth, 12240),
    Char("par", '\n'),
    Property("pard", P::ParagraphReset, 0, rtf_af_Para),
    Fixed("pgndec", P::PageNumberFormat, 0),
    Fixed("pgnlcltr", P::PageNumberFormat, 4),
    Fixed("pgnlcrm", P::PageNumberFormat, 2),
    Property("pgnstart", P::PageNumberStart, 1),
    Fixed("pgnucltr", P::PageNumberFormat, 3),
    Fixed("pgnucrm", P::PageNumberFormat, 1),
    Property("pgnx", P::PageNumberX, 0),
    Property("pgny", P::PageNumberY, 0),
    Property("picbmp", P::PictureBitmap, 1),
    Property("pich", P::PictureHeight, 0),
    Property("picscalex", P::PictureScaleX, 100),
    Property("picscaley", P::PictureScaleY, 100),
    Destination("pict", D::Picture),
    Property("picw", P::PictureWidth, 0),
    Property("plain", P::CharacterReset, 0, rtf_af_Char),
    Fixed("pmmetafile", P::PictureKind, 4),
    Destination("pn", D::Numbering),
    Property("pnb", P::MarkerBold, 1),
    Property("pncf", P::MarkerColor, 0),
    Property("pnf", P::MarkerFont, 0),
    Property("pnfs", P::MarkerFontSize, 0),
    Fixed("pngblip", P::PictureKind, 1),
    Property("pnhang", P::MarkerHanging, 1),
    Property("pni", P::MarkerItalic, 1),
    Property("pnindent", P::MarkerIndent, 0),
    Fixed("pnlcltr", P::MarkerListType, 1),
    Fixed("pnlcrm", P::MarkerListType, 3),
    Property("pnlvl", P::MarkerLevel, 1),
    Fixed("pnlvlblt", P::MarkerLevel, 11),
    Fixed("pnlvlbody", P::MarkerLevel, 10),
    Fixed("pnqc", P::MarkerAlignment, 2),
    Fixed("pnql", P::MarkerAlignment, 0),
    Fixed("pnqr", P::MarkerAlignment, 1),
    Property("pnseclvl", P::SectionNumbering, 1),
    Property("pnsp", P::MarkerSpace, 0),
    Property("pnstart", P::MarkerStart, 1),
    Property("pnstrike", P::MarkerStrikeOut, 1),
    Destination("pntext", D::Skip),
    Destination("pntxta", D::NumberingTextAfter),
    Destination("pntxtb", D::NumberingTextBefore),
    Fixed("pnucltr", P::MarkerListType, 2),
    Fixed("pnucrm", P::MarkerListType, 4),
    Property("pnul", P::MarkerUnderline, 1),
    Property("pnuld", P::MarkerUnderline, 1),
    Property("pnuld", P::MarkerUnderline, 1),
    Property("pnuldash", P::MarkerUnderline, 1),
    Property("pnuldashd", P::MarkerUnderline, 1),
    Property("pnuldashdd", P::MarkerUnderline, 1),
    Property("pnuldb", P::MarkerUnderline, 1),
    Property("pnulhair", P::MarkerUnderline, 1),
    Fixed("pnulnone", P::MarkerUnderline, 0),
    Property("pnulth", P::MarkerUnderline, 1),
    Property("pnulw", P::MarkerUnderline, 1),
    Property("pnulwave", P::MarkerUnderline, 1),
    Destination("printim", D::Skip),
    Destination("private1", D::Skip),
    Property("pvmrg", P::Positioned, 0, rtf_af_Para),
    Property("pvpg", P::Positioned, 0, rtf_af_Para),
    Fixed("qc", P::Alignment, 2, rtf_af_Para),
    Fixed("qj", P::Alignment, 3, rtf_af_Para),
    Fixed("ql", P::Alignment, 0, rtf_af_Para),
    Fixed("qr", P::Alignment, 1, rtf_af_Para),
    WideChar("rdblquote", u'\u201D', '"'),
    Property("red", P::Red, 0),
    Destination("revtim", D::Skip),
    Property("ri", P::RightIndent, 0, rtf_af_Para),
    Property("richdoccbh", P::FixedCellHeight, 0),
    Property("richdoccbw", P::FixedCellWidth, 0),
    Property("richdoctbw", P::FixedRowWidth, 0),
    Fixed("row", P::RowEnd, 0),
    WideChar("rquote", u'\u2019', '\''),
    Destination("rxe", D::Skip),
    Property("s", P::ParagraphStyle, 0),
    Property("sa", P::SpaceAfter, 0, rtf_af_Para),
    Property("sb", P::SpaceBefore, 0, rtf_af_Para),
    Property("sbasedon", P::StyleBasedOn, 0),
    Fixed("sbkcol", P::BreakType, 1),
    Fixed("sbkeven", P::BreakType, 2),
    Fixed("sbknone", P::BreakType, 0),
    Fixed("sbkodd", P::BreakType, 3),
    Fixed("sbkpage", P::BreakType, 4),
    Property("sectd", P::SectionReset, 0),
    Property("shidden", P::StyleHidden, 0),
    Property("sl", P::LineSpacing, 240, rtf_af_Para),
    Property("slmult", P::LineSpacingMultiple, 1, rtf_af_Para),
    Property("snext", P::StyleNext, 0),
    Property("strike", P::StrikeOut, 1, rtf_af_Char),
    Destination("stylesheet", D::StyleSheet),
    Fixed("sub", P::VShift, 1, rtf_af_Char),
    Destination("subject", D::Skip),
    Fixed("super", P::VShift, 2, rtf_af_Char),
    Char("tab", '\t'),
    Destination("tc", D::Skip),
    Destination("title", D::Skip),
    Fixed("trbrdrb", P::RowBorderSide, 3, rtf_af_Para),
    Fixed("trbrdrl", P::RowBorderSide, 0, rtf_af_Para),
    Fixed("trbrdrr", P::RowBorderSide, 2, rtf_af_Para),
    Fixed("trbrdrt", P::RowBorderSide, 1, rtf_af_Para),
    Property("trftsWidth", P::RowWidthType, 0),
    Property("trgaph", P::RowGap, 0),
    Property("trhdr", P::RowHeading, 1),
    Property("trleft", P::RowLeft, 0),
    Property("trowd", P::RowReset, 0),
    Property("trpaddb", P::RowPaddingBottom, 0),
    Property("trpaddfb", P::RowUsePaddingBottom, 0),
    Property("trpaddfl", P::RowUsePaddingLeft, 0),
    Property("trpaddfr", P::RowUsePaddingRight, 0),
    Property("trpaddft", P::RowUsePaddingTop, 0),
    Property("trpaddl", P::RowPaddingLeft, 0),
    Property("trpaddr", P::RowPaddingRight, 0),
    Property("trpaddt", P::RowPaddingTop, 0),
    Fixed("trqc", P::RowAlignment, 2),
    Fixed("trql", P::RowAlignment, 0),
    Fixed("trqr", P::RowAlignment, 1),
    Property("trrh", P::RowHeight, 0),
    Property("trspdb", P::RowSpacingBottom, 0),
    Property("trspdfb", P::RowUseSpacingBottom, 0),
    Property("trspdfl", P::RowUseSpacingLeft, 0),
    Property("trspdfr", P::RowUseSpacingRight, 0),
    Property("trspdft", P::RowUseSpacingTop, 0),
    Property("trspdl", P::RowSpacingLeft, 0),
    Property("trspdr", P::RowSpacingRight, 0),
    Property("trspdt", P::RowSpacingTop, 0),
    Property("trwWidth", P::RowWidth, 0),
    Property("tx", P::TabPosition, 0),
    Destination("txe", D::Skip),
    Property("u", P::UnicodeChar, 0),
    Property("uc", P::UnicodeSkip, 1),
    Property("ul", P::Underline, 1, rtf_af_Char),
    Fixed("ulnone", P::Underline, 0, rtf_af_Char),
    Property("v", P::Hidden, 1, rtf_af_Char),
    Fixed("wbitmap", P::PictureKind, 7),
    Property("wbmwidthbytes", P::PictureBytesPerLine, 0),
    Property("wmetafile", P::PictureMetafile, 1),
    Destination("xe", D::Skip),
    Char("{", '{'),
    Char("}", '}'),
}};

// Runs only at compile time through the static_assert below; a record that breaks the order makes
// this return false and stops the build.
constexpr bool InByteOrder() {
    for (size_t i = 1; i < kKeywords.size(); ++i) {
        // Compares each record with its predecessor, so a single pass over neighbours checks the
        // whole array.
        const TRDRTFsymbol& a = kKeywords[i - 1];
        const TRDRTFsymbol& b = kKeywords[i];
        // std::string_view comparison uses char_traits<char>, which orders bytes as unsigned char,
        // so "\n" (0x0A) comes before "'" (0x27), "\\" (0x5C), the lowercase keywords and finally
        // "{" and "}". A shorter prefix sorts first, so "cell" precedes "cellx". Equal neighbours
        // pass only when SameAs accepts the pair, which is how the doubled pnuld is allowed;
        // because the order never decreases, equal keywords can only ever be neighbours.
        if (a.Keyword > b.Keyword || (a.Keyword == b.Keyword && !a.SameAs(b))) return false;
    }
    // An array of one record or none also counts as ordered, since the loop never runs.
    return true;
}
static_assert(InByteOrder(), "the keyword table must stay in byte order of its keywords");

// An open-addressing hash index over the table, made at compile time: a
// control word is looked up by one hash and, nearly always, one comparison,
// instead of the nine comparisons of a binary search over 305 records.
class TKeywordIndex {
  public:
    // slots_ is value-initialised before fill so that every member is set, which a constexpr
    // constructor needs; each slot then holds kEmpty until a record index is placed in it.
    constexpr TKeywordIndex() : slots_() {
        slots_.fill(kEmpty);
        for (size_t i = 0; i < kKeywords.size(); ++i) {
            // Linear probing starts at the hash's low ten bits and moves one slot at a time; (1023
            // + 1) & 1023 wraps back to slot 0.
            size_t slot = Hash(kKeywords[i].Keyword) & kMask;
            // A keyword listed twice keeps its first record.
            bool present = false;
            // The probe walks the whole occupied run to reach a free slot, noting on the way
            // whether an earlier record has the same keyword.
            while (slots_[slot] != kEmpty) {
                // For the second pnuld the probe meets the first record's slot, present becomes
                // true, and the later record is never stored, so Find always returns the earlier
                // one.
                present = present || kKeywords[slots_[slot]].Keyword == kKeywords[i].Keyword;
                slot = (slot + 1) & kMask;
            }
            // Indices fit in uint16_t because the static_assert below keeps the record count under
            // 342, far below kEmpty.
            if (!present) slots_[slot] = static_cast<uint16_t>(i);
        }
    }

    // Follows the same probe sequence the constructor used, so a stored keyword is met before the
    // first empty slot; reaching an empty slot proves the keyword is absent.
    constexpr const TRDRTFsymbol* Find(std::string_view keyword) const {
        for (size_t slot = Hash(keyword) & kMask; slots_[slot] != kEmpty;
             slot = (slot + 1) & kMask) {
            // Slots hold indices into kKeywords rather than copies, so the table stays the single
            // source of each record.
            const TRDRTFsymbol& record = kKeywords[slots_[slot]];
            // The comparison is exact and case sensitive: "b" is found and "B" is not.
            if (record.Keyword == keyword) return &record;
        }
        // Unknown control words, including the empty string, which no record uses, end here with
        // nullptr.
        return nullptr;
    }

  private:
    // With 1024 slots a bitwise AND with kMask replaces the modulo, and under a third of the slots
    // are filled, so probe runs stay short.
    static constexpr size_t kSlots = 1024;  // a power of two, over three times the records
    static constexpr size_t kMask = kSlots - 1;
    // Serves as the empty marker because no record index can reach it.
    static constexpr uint16_t kEmpty = 0xFFFF;
    // Keeping the records under a third of the slots also leaves empty slots, which both the
    // constructor's probe and Find need in order to stop.
    static_assert(kRtfKeywordCount * 3 < kSlots);

    static constexpr size_t Hash(std::string_view s) {
        // Each byte is folded in as unsigned char, so bytes above 0x7F hash the same on platforms
        // where char is signed.
        uint32_t h = 2166136261u;  // FNV-1a
        for (char c : s) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
        // Only the low ten bits are used as the slot, so XOR-ing in the bits from 15 upward lets
        // the higher multiplication bits influence the choice of slot.
        return h ^ (h >> 15);
    }

    // One uint16_t per slot keeps the index at 2 KiB.
    std::array<uint16_t, kSlots> slots_;
};

// Being constexpr, the index is constant-initialised at compile time, so lookups work even from
// other static initialisers and need no startup work.
constexpr TKeywordIndex kIndex;

}  // namespace

// Exposes every record in byte order, the doubled pnuld included, for callers that need the whole
// vocabulary rather than single lookups.
std::span<const TRDRTFsymbol> RtfKeywordTable() { return kKeywords; }

// The pointer returned refers to static storage and stays valid for the whole program; nullptr
// means the control word is not in the vocabulary.
const TRDRTFsymbol* FindRtfKeyword(std::string_view keyword) { return kIndex.Find(keyword); }

}  // namespace tovra
