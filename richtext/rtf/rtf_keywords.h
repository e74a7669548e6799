// The RTF control words and control symbols the reader knows, and the codes
// they carry: one table of 305 records in byte order of their keywords,
// found through a hash index made at compile time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace tovra {

// How a keyword acts.
enum TRDRTFKeywordKind : uint8_t {
    kwChar = 0,         // inserts a character
    kwWideChar = 1,     // inserts a UTF-16 character, or its 8-bit fallback
    kwDestination = 2,  // changes the destination
    kwProperty = 3,     // sets a property
    kwSpecial = 4,      // changes how the next characters are read
};

// What a property keyword affects (the reader flushes text before a
// character-formatting keyword).
enum TRDRTFAffects : uint8_t {
    rtf_af_None = 0,
    rtf_af_Char = 1,
    rtf_af_Para = 2,
};

// What a property keyword sets; each code is named after the field or the
// action it stands for, with its keywords beside it. 51, 52, 53, 91, 93 and
// 148 are named by no keyword.
enum class TRDRTFPropertyCode : uint8_t {
    Bold = 0,                   // b
    Italic = 1,                 // i
    Underline = 2,              // ul, ulnone
    StrikeOut = 3,              // strike
    CharScale = 4,              // charscalex
    CharSpacing = 5,            // expndtw
    VShift = 6,                 // sub, super, nosupersub
    AllCaps = 7,                // caps
    FontSize = 8,               // fs
    Color = 9,                  // cf
    BackColor = 10,             // chcbpat
    Highlight = 11,             // highlight
    LineSpacing = 12,           // sl
    LineSpacingMultiple = 13,   // slmult
    LeftIndent = 14,            // li
    RightIndent = 15,           // ri
    FirstIndent = 16,           // fi
    ColumnCount = 17,           // cols
    PageNumberX = 18,           // pgnx
    PageNumberY = 19,           // pgny
    HeaderY = 20,               // headery
    FooterY = 21,               // footery
    PaperWidth = 22,            // paperw
    PaperHeight = 23,           // paperh
    MarginLeft = 24,            // margl
    MarginRight = 25,           // margr
    MarginTop = 26,             // margt
    MarginBottom = 27,          // margb
    PageNumberStart = 28,       // pgnstart
    BreakType = 29,             // sbknone ... sbkpage
    PageNumberFormat = 30,      // pgndec ... pgnlcltr
    FacingPages = 31,           // facingp
    Landscape = 32,             // landscape
    Alignment = 33,             // ql, qr, qc, qj
    ParagraphReset = 34,        // pard
    CharacterReset = 35,        // plain
    SectionReset = 36,          // sectd
    Font = 37,                  // f
    DefaultFont = 38,           // deff
    SpaceBefore = 39,           // sb
    SpaceAfter = 40,            // sa
    BorderStyle = 41,           // brdrs ... brdroutset
    ParagraphBorderSide = 42,   // brdrl, brdrt, brdrr, brdrb
    BorderWidth = 43,           // brdrw
    BorderColor = 44,           // brdrcf
    BorderSpacing = 45,         // brsp
    ShadingColor = 46,          // cbpat
    AnsiCodePage = 47,          // ansicpg
    UnicodeChar = 48,           // u
    UnicodeSkip = 49,           // uc
    PageBreak = 50,             // page
    Hidden = 54,                // v
    Red = 55,                   // red
    Green = 56,                 // green
    Blue = 57,                  // blue
    FontFamily = 58,            // fnil ... fbidi
    FontCharset = 59,           // fcharset
    ParagraphStyle = 60,        // s
    CharacterStyle = 61,        // cs
    SectionStyle = 62,          // ds
    StyleBasedOn = 63,          // sbasedon
    StyleNext = 64,             // snext
    StyleAdditive = 65,         // additive
    StyleHidden = 66,           // shidden
    PictureWidth = 67,          // picw
    PictureHeight = 68,         // pich
    PictureScaleX = 69,         // picscalex
    PictureScaleY = 70,         // picscaley
    PictureBytesPerLine = 71,   // wbmwidthbytes
    PictureKind = 72,           // emfblip ... wbitmap
    PictureMetafile = 73,       // wmetafile
    PictureBitmap = 74,         // picbmp
    MarkerLevel = 75,           // pnlvl, pnlvlblt, pnlvlbody
    MarkerHanging = 76,         // pnhang
    MarkerListType = 77,        // pnucltr, pnucrm, pnlcltr, pnlcrm
    MarkerBold = 78,            // pnb
    MarkerItalic = 79,          // pni
    MarkerUnderline = 80,       // pnul ...
    MarkerStrikeOut = 81,       // pnstrike
    MarkerColor = 82,           // pncf
    MarkerFont = 83,            // pnf
    MarkerFontSize = 84,        // pnfs
    MarkerIndent = 85,          // pnindent
    MarkerSpace = 86,           // pnsp
    MarkerAlignment = 87,       // pnql, pnqr, pnqc
    MarkerStart = 88,           // pnstart
    SectionNumbering = 89,      // pnseclvl
    ListId = 90,                // listid
    ListSimple = 92,            // listsimple
    LevelStart = 94,            // levelstartat
    LevelNumberFormat = 95,     // levelnfc
    LevelAlignment = 96,        // leveljc
    LevelOld = 97,              // levelold
    LevelIndent = 98,           // levelindent
    LevelSpace = 99,            // levelspace
    LevelFollow = 100,          // levelfollow
    LevelLegal = 101,           // levellegal
    LevelNoRestart = 102,       // levelnorestart
    OverrideCount = 103,        // listoverridecount
    ListOverride = 104,         // ls
    OverrideStart = 105,        // listoverridestartat
    ListLevel = 106,            // ilvl
    TabPosition = 107,          // tx
    RowEnd = 108,               // row, nestrow
    CellEnd = 109,              // cell, nestcell
    InTable = 110,              // intbl
    NestingLevel = 111,         // itap
    RowReset = 112,             // trowd
    RowAlignment = 113,         // trql, trqr, trqc
    RowGap = 114,               // trgaph
    RowLeft = 115,              // trleft
    RowHeight = 116,            // trrh
    RowHeading = 117,           // trhdr
    RowPaddingLeft = 118,       // trpaddl
    RowPaddingRight = 119,      // trpaddr
    RowPaddingTop = 120,        // trpaddt
    RowPaddingBottom = 121,     // trpaddb
    RowUsePaddingLeft = 122,    // trpaddfl
    RowUsePaddingRight = 123,   // trpaddfr
    RowUsePaddingTop = 124,     // trpaddft
    RowUsePaddingBottom = 125,  // trpaddfb
    RowSpacingLeft = 126,       // trspdl
    RowSpacingRight = 127,      // trspdr
    RowSpacingTop = 128,        // trspdt
    RowSpacingBottom = 129,     // trspdb
    RowUseSpacingLeft = 130,    // trspdfl
    RowUseSpacingRight = 131,   // trspdfr
    RowUseSpacingTop = 132,     // trspdft
    RowUseSpacingBottom = 133,  // trspdfb
    RowWidth = 134,             // trwWidth
    RowWidthType = 135,         // trftsWidth
    CellVMerge = 136,           // clvmgf, clvmrg
    CellHMerge = 137,           // clmgf, clmrg
    CellWidth = 138,            // clwWidth
    CellWidthType = 139,        // clftsWidth
    CellColor = 140,            // clcbpat
    CellPatternColor = 141,     // clcfpat
    CellShading = 142,          // clshdng
    CellVAlign = 143,           // clvertalt, clvertalb, clvertalc
    CellBoundary = 144,         // cellx
    RowBorderSide = 145,        // trbrdrl ... trbrdrb
    CellBorderSide = 146,       // clbrdrl ... clbrdrb
    Positioned = 147,           // absnoovrlp, pvmrg, pvpg
    FixedCellWidth = 149,       // richdoccbw
    FixedCellHeight = 150,      // richdoccbh
    FixedRowWidth = 151,        // richdoctbw
};

// The destination change a destination keyword asks for.
enum class TRDRTFDestinationCode : uint8_t {
    Picture = 0,                 // pict
    Skip = 1,                    // info, footnote, comment and the other groups that are skipped
    FontTable = 2,               // fonttbl
    StyleSheet = 3,              // stylesheet
    ColorTable = 4,              // colortbl
    ParagraphStyle = 5,          // s inside a style sheet entry
    CharacterStyle = 6,          // cs inside a style sheet entry
    SectionStyle = 7,            // ds inside a style sheet entry
    Field = 8,                   // field
    FieldInstruction = 9,        // fldinst
    FieldResult = 10,            // fldrslt
    NestedTableProperties = 11,  // nesttableprops
    Header = 12,                 // header
    Footer = 13,                 // footer
    NumberingTextAfter = 14,     // pntxta
    NumberingTextBefore = 15,    // pntxtb
    Numbering = 16,              // pn
    SectionNumbering = 17,       // pnseclvl
    ListTable = 18,              // listtable
    List = 19,                   // list
    ListName = 20,               // listname
    ListLevel = 21,              // listlevel
    LevelText = 22,              // leveltext
    LevelNumbers = 23,           // levelnumbers
    ListOverrideTable = 24,      // listoverridetable
    ListOverride = 25,           // listoverride
    ListOverrideLevel = 26,      // lfolevel
};

// The reading change of a special keyword.
enum class TRDRTFSpecialCode : uint8_t {
    Binary = 0,     // bin: the next bytes are data
    HexByte = 1,    // the apostrophe symbol: a byte as two hex digits
    Ignorable = 2,  // the asterisk symbol: skip the group if its keyword is unknown
};

// One keyword. Its code is typed by its kind: read it only through the
// accessor of that kind.
class TRDRTFsymbol {
  public:
    std::string_view Keyword;  // case-sensitive, without the backslash
    int32_t Default = 0;       // the parameter when none is given; kwWideChar: the UTF-16 unit
    bool UseDefault = false;   // ignore any parameter and use Default
    TRDRTFKeywordKind Kind = kwChar;
    TRDRTFAffects Affects = rtf_af_None;

    // kwChar: the character; kwWideChar: its 8-bit fallback.
    constexpr TRDRTFsymbol(std::string_view keyword, char c) : Keyword(keyword), code_(Byte(c)) {}
    constexpr TRDRTFsymbol(std::string_view keyword, char16_t unit, char fallback)
        : Keyword(keyword), Default(unit), Kind(kwWideChar), code_(Byte(fallback)) {}
    constexpr TRDRTFsymbol(std::string_view keyword, TRDRTFDestinationCode code)
        : Keyword(keyword), Kind(kwDestination), code_(static_cast<uint8_t>(code)) {}
    constexpr TRDRTFsymbol(std::string_view keyword, TRDRTFSpecialCode code)
        : Keyword(keyword), Kind(kwSpecial), code_(static_cast<uint8_t>(code)) {}
    constexpr TRDRTFsymbol(std::string_view keyword, TRDRTFPropertyCode code, int32_t def,
                           bool useDefault, TRDRTFAffects affects)
        : Keyword(keyword),
          Default(def),
          UseDefault(useDefault),
          Kind(kwProperty),
          Affects(affects),
          code_(static_cast<uint8_t>(code)) {}

    constexpr unsigned char Char() const { return code_; }
    constexpr TRDRTFDestinationCode Destination() const {
        return static_cast<TRDRTFDestinationCode>(code_);
    }
    constexpr TRDRTFPropertyCode Property() const { return static_cast<TRDRTFPropertyCode>(code_); }
    constexpr TRDRTFSpecialCode Special() const { return static_cast<TRDRTFSpecialCode>(code_); }

    // The same kind, code and values (the table lists pnuld twice so).
    constexpr bool SameAs(const TRDRTFsymbol& o) const {
        return Keyword == o.Keyword && Default == o.Default && UseDefault == o.UseDefault &&
               Kind == o.Kind && Affects == o.Affects && code_ == o.code_;
    }

  private:
    static constexpr uint8_t Byte(char c) { return static_cast<uint8_t>(c); }

    uint8_t code_;
};

inline constexpr size_t kRtfKeywordCount = 305;

// The table in ascending byte order of Keyword.
std::span<const TRDRTFsymbol> RtfKeywordTable();

// The record of a keyword, or nullptr when the reader does not know it.
const TRDRTFsymbol* FindRtfKeyword(std::string_view keyword);

}  // namespace tovra
