// Formatting keywords as the consumer sees them: each case reads a document
// and looks at the reader's state when the run "X" is reported, or when the
// last row ends.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "richtext/rtf/rtf_reader.h"

namespace tovra {
namespace {

// State seen by the probe: character and paragraph formatting and the row are copied when the
// first "X" run arrives. lastRow is overwritten at each row end, so it ends up holding the final
// row.
struct Snapshot {
    TRDRTFCharProperties chars;
    TRDRTFParaProperties para;
    std::optional<TRDRTFRowProperties> row;      // at "X"
    std::optional<TRDRTFRowProperties> lastRow;  // at the last row end
    int32_t codePage = 0;
    int32_t defaultFont = 0;
    bool sawX = false;
};

// Assign leaves WidthIsPercent and Heading as they are in the target, so these two are copied by
// hand; with no row in progress the result is empty.
std::optional<TRDRTFRowProperties> CopyRow(const TRDRTFReaderState& s) {
    if (!s.RowProps) return std::nullopt;
    TRDRTFRowProperties copy;
    copy.Assign(*s.RowProps);
    copy.WidthIsPercent = s.RowProps->WidthIsPercent;
    copy.Heading = s.RowProps->Heading;
    return copy;
}

// Reads body wrapped in {\rtf1 ...} with the chosen highlight handling. Only the first text event
// equal to "X" is captured, so earlier text such as "a" is ignored. A status other than Ok fails
// the test but still returns the snapshot.
Snapshot Probe(const std::string& body, TRDRTFHighlightConvert highlight) {
    Snapshot snap;
    TRDRTFReader reader;
    reader.ConvertHighlight = highlight;
    reader.OnNewText = [&](TRDRTFReader& r, std::string_view text, TRDRTFPosition) {
        if (text != "X" || snap.sawX) return;
        snap.sawX = true;
        snap.chars.Assign(r.State().CharProps);
        snap.para.Assign(r.State().ParaProps);
        snap.row = CopyRow(r.State());
        snap.codePage = r.CodePage();
        snap.defaultFont = r.State().DefaultFont;
    };
    reader.OnTable = [&](TRDRTFReader& r, TRDRTFTableEventKind kind) {
        // Each row end replaces lastRow, so only the last row remains.
        if (kind == rdf_tbl_RowEnd) snap.lastRow = CopyRow(r.State());
    };
    EXPECT_EQ(reader.ReadStream("{\\rtf1" + body + "}"), TRDRTFStatus::Ok);
    return snap;
}

// get folds the values under test into one int64_t. Several cases pack two or more small values
// together with decimal or bit weights.
struct PropertyCase {
    const char* name;
    std::string body;  // inside {\rtf1 ...}
    std::function<int64_t(const Snapshot&)> get;
    int64_t expected;
    TRDRTFHighlightConvert highlight = rtf_hl_FixedColors;
};

// gtest prints a parameter through PrintTo, so failure messages name the case.
void PrintTo(const PropertyCase& c, std::ostream* os) { *os << c.name; }

class RtfPropertyTest : public testing::TestWithParam<PropertyCase> {};

TEST_P(RtfPropertyTest, StateHoldsTheValue) {
    const PropertyCase& c = GetParam();
    Snapshot snap = Probe(c.body, c.highlight);
    // A case with neither an "X" run nor a row end would otherwise compare an empty snapshot.
    ASSERT_TRUE(snap.sawX || snap.lastRow) << "no probe run";
    EXPECT_EQ(c.get(snap), c.expected);
}

// Font numbers 0, 1 and 3 occupy positions 0, 1 and 2. FontIndex holds the position, so \f3 gives
// 2 and \deff1 resolves to position 1.
const std::string kFonts = R"({\fonttbl{\f0 Zero;}{\f1 One;}{\f3 Three;}})";
// Entry 0 is empty and stands for the default. Red 0, green 128, blue 255 is stored as 0xFF8000,
// and 1, 2, 3 as 0x030201, with blue in the high byte.
const std::string kColors =
    R"({\colortbl;\red255\green0\blue0;\red0\green128\blue255;\red1\green2\blue3;})";
// Entry 1 is white and entry 2 black, for the shading case.
const std::string kWhiteBlack = R"({\colortbl;\red255\green255\blue255;\red0\green0\blue0;})";

int64_t Size(const Snapshot& s) { return s.chars.Size; }
int64_t FontIndex(const Snapshot& s) { return s.chars.FontIndex; }
int64_t Color(const Snapshot& s) { return s.chars.Color; }
int64_t BackColor(const Snapshot& s) { return s.chars.BackColor; }
// -1 means no row ended. A negative width marks a percentage: \trftsWidth2 gives -5000 on either
// side of \trwWidth5000, \trftsWidth1 gives 0, and the flag survives \trowd, so a later
// \trftsWidth3 still gives -5000.
int64_t RowWidth(const Snapshot& s) { return s.lastRow ? s.lastRow->BestWidth : -1; }

// Traces: \fs without a parameter takes the default 24, which is 12 points. \cf3 beyond a
// two-entry table keeps entry 1, 0x0000FF. \highlight3 gives the fixed 0xFFFF00, or 0x030201 from
// the colour table. \deff inside the font table is ignored. \itap2 gives InTable 1 and
// NestingLevel 2, hence 12. \ls7 is the second override, index 1, and an unknown \ls gives -1.
// \clvmgf and \clmrg give VMerge 1 and HMerge 2, hence 12.
const PropertyCase kPropertyCases[] = {
    // Sizes are half points rounded to the even neighbour.
    {"Fs21Gives10", R"(\fs21 X)", Size, 10},
    {"Fs23Gives12", R"(\fs23 X)", Size, 12},
    {"Fs24Gives12", R"(\fs24 X)", Size, 12},
    {"FsWithoutParameterGives12", R"(\fs30\fs X)", Size, 12},
    {"SizeEndsWithItsGroup", R"({\fs40 a}X)", Size, 12},

    // Fonts.
    {"PlainSelectsTheFirstFontNotTheDefault", R"(\deff1)" + kFonts + R"(\f1\plain X)", FontIndex,
     0},
    {"MissingFontFallsBackToTheDefaultFont", R"(\deff1)" + kFonts + R"(\f7 X)", FontIndex, 1},
    {"MissingFontWithoutDefaultFontGivesIndexZero", R"(\deff9)" + kFonts + R"(\f3\f5 X)", FontIndex,
     0},
    {"FontIsFoundByNumber", kFonts + R"(\f3 X)", FontIndex, 2},
    {"DefaultFontSurvivesItsGroup", kFonts + R"({\deff1}\f9 X)", FontIndex, 1},
    {"DeffCountsOnlyInText", R"({\fonttbl\deff3{\f0 A;}}X)",
     [](const Snapshot& s) { return s.defaultFont; }, 0},

    // Colours.
    {"CfZeroIsTheDefaultTextColour", kColors + R"(\cf1\cf0 X)", Color, kRtfDefaultColor},
    {"CfPicksTheTableEntry", kColors + R"(\cf2 X)", Color, 0xFF8000},
    {"CfOutsideTheTableChangesNothing",
     R"({\colortbl;\red255\green0\blue0;})" + std::string(R"(\cf1\cf3 X)"), Color, 0x0000FF},
    {"ChcbpatZeroIsNoBackground", kColors + R"(\chcbpat1\chcbpat0 X)", BackColor, kRtfNoColor},
    {"HighlightFixedColour", kColors + R"(\highlight3 X)", BackColor, 0xFFFF00},
    {"HighlightFromTheColourTable", kColors + R"(\highlight3 X)", BackColor, 0x030201,
     rtf_hl_ColorTable},
    {"HighlightZeroIsNoBackground", kColors + R"(\highlight2\highlight0 X)", BackColor,
     kRtfNoColor},
    {"HighlightIgnored", kColors + R"(\highlight3 X)", BackColor, kRtfNoColor, rtf_hl_Ignore},

    // Character style bits.
    {"UlnoneClearsUnderline", R"(\b\ul\ulnone X)", [](const Snapshot& s) { return s.chars.Style; },
     rtf_fs_Bold},
    {"BoldZeroClears", R"(\b\i\b0 X)", [](const Snapshot& s) { return s.chars.Style; },
     rtf_fs_Italic},
    {"SuperIgnoresItsParameter", R"(\super5 X)", [](const Snapshot& s) { return s.chars.VShift; },
     2},
    {"CapsSetsAllCapitals", R"(\caps X)", [](const Snapshot& s) { return s.chars.StyleEx; },
     rtf_fsx_AllCaps},

    // Paragraphs.
    {"ParagraphFormattingEndsWithItsGroup", R"({\li720}X)",
     [](const Snapshot& s) { return s.para.LeftIndent; }, 0},
    {"PardResetsTheParagraph", R"(\li720\intbl\pard X)",
     [](const Snapshot& s) { return s.para.LeftIndent + s.para.InTable; }, 0},
    {"ItapZeroDoesNotEnterATable", R"(\itap0 X)", [](const Snapshot& s) { return s.para.InTable; },
     0},
    {"ItapEntersANestedTable", R"(\itap2 X)",
     [](const Snapshot& s) { return s.para.InTable * 10 + s.para.NestingLevel; }, 12},
    {"ShadingColour", kColors + R"(\cbpat2 X)",
     [](const Snapshot& s) { return s.para.ShadingColor; }, 0xFF8000},
    {"ListOverrideFoundByNumber",
     R"({\*\listoverridetable{\listoverride\listid5\ls3}{\listoverride\listid5\ls7}}\ls7 X)",
     [](const Snapshot& s) { return s.para.ListOverrideIndex; }, 1},
    {"UnknownListOverride", R"({\*\listoverridetable{\listoverride\listid5\ls3}}\ls9 X)",
     [](const Snapshot& s) { return s.para.ListOverrideIndex; }, -1},

    // Borders.
    {"FirstBorderStyleWins", R"(\brdrt\brdrs\brdrdb X)",
     [](const Snapshot& s) {
         // \brdrs (=1) sets the top style and the later \brdrdb (=4) leaves it, so 1 is expected.
         return s.para.Border ? s.para.Border->Sides[rtf_side_Top]->Style : -1;
     },
     1},
    {"BorderWidthAndColour", kColors + R"(\brdrb\brdrw30\brdrcf2 X)",
     [](const Snapshot& s) {
         // The width sits above bit 24 and the colour below it: width 30 and table entry 2,
         // 0xFF8000.
         return s.para.Border->Sides[rtf_side_Bottom]->Width * 0x1000000LL +
                s.para.Border->Sides[rtf_side_Bottom]->Color;
     },
     30 * 0x1000000LL + 0xFF8000},
    {"BorderSpacingAlwaysGoesToTheParagraph", R"(\brdrl\trowd\trbrdrt\brsp40 X)",
     [](const Snapshot& s) { return s.para.Border->Sides[rtf_side_Left]->Spacing; }, 40},
    {"CellBorderKeywordsAddressTheCell", R"(\trowd\clbrdrr\brdrth\brdrw10 X)",
     [](const Snapshot& s) {
         // \clbrdrr addresses the right side of the cell being defined, the last one in Cells.
         // \brdrth (=2) and \brdrw10 then give 2 * 100 + 10 = 210.
         const auto& side = s.row->Cells.back().Border.Sides[rtf_side_Right];
         return side ? side->Style * 100 + side->Width : -1;
     },
     210},
    {"BorderEndsWithItsGroup", R"({\brdrt\brdrs}X)",
     [](const Snapshot& s) { return s.para.Border.has_value(); }, 0},
    {"OuterBorderComesBackAfterAGroup", R"(\brdrt\brdrs\brdrw10{\brdrt\brdrw40\brdrb\brdrs}X)",
     [](const Snapshot& s) {
         // Inside the group the top width becomes 40 and a bottom side appears. After the group
         // the top is back at 10 and the bottom is gone: 10 * 10 + 0 = 100.
         return s.para.Border->Sides[rtf_side_Top]->Width * 10 +
                s.para.Border->Sides[rtf_side_Bottom].has_value();
     },
     100},

    // Old-style numbering markers, set when their pn group ends.
    {"MarkerEndsWithTheGroupAroundItsPnGroup", R"({{\*\pn\pnlvlbody{\pntxta .}}}X)",
     [](const Snapshot& s) { return s.para.Marker.has_value(); }, 0},
    {"OuterMarkerComesBackAfterAGroup",
     R"({\*\pn\pnlvlbody{\pntxta .}}{{\*\pn\pnlvlblt{\pntxta )}}}X)",
     [](const Snapshot& s) {
         // \pnlvlbody gives level 10 and \pnlvlblt 11. The inner marker vanishes with the group
         // around its pn group, leaving 10 and '.'.
         return s.para.Marker ? s.para.Marker->Level * 1000 + s.para.Marker->TextAfter[0] : -1;
     },
     10 * 1000 + '.'},

    // Rows and cells.
    {"RowWidthThenPercent", R"(\trowd\trwWidth5000\trftsWidth2\cellx100\row)", RowWidth, -5000},
    {"RowPercentThenWidth", R"(\trowd\trftsWidth2\trwWidth5000\cellx100\row)", RowWidth, -5000},
    {"RowPercentTwiceStaysAPercentage",
     R"(\trowd\trwWidth5000\trftsWidth2\trftsWidth2\cellx100\row)", RowWidth, -5000},
    {"RowPercentSurvivesTrowd",
     R"(\trowd\trftsWidth2\cellx100\row\trowd\trwWidth5000\trftsWidth3\cellx100\row)", RowWidth,
     -5000},
    {"RowAutoWidthClearsTheWidth", R"(\trowd\trwWidth5000\trftsWidth1\cellx100\row)", RowWidth, 0},
    {"CellWidthThenPercent", R"(\trowd\clwWidth2500\clftsWidth2\cellx100\row)",
     [](const Snapshot& s) { return s.lastRow->Cells[0].BestWidth; }, -2500},
    {"ShadedWhiteCellOverBlackIsGrey",
     kWhiteBlack + R"(\trowd\clcbpat1\clshdng2500\clcfpat2\cellx100\row)",
     [](const Snapshot& s) { return s.lastRow->Cells[0].Color; }, 0xBFBFBF},
    {"CellDefaultColourIsNoColour", kColors + R"(\trowd\clcbpat0\cellx100\row)",
     [](const Snapshot& s) { return s.lastRow->Cells[0].Color; }, kRtfNoColor},
    {"TwoCellxMakeThreeCellsUntilTheRowEnds", R"(\trowd\cellx100\cellx200 X)",
     [](const Snapshot& s) { return static_cast<int64_t>(s.row->Cells.size()); }, 3},
    {"RowEndRemovesTheOpenCell", R"(\trowd\cellx100\cellx200\row)",
     [](const Snapshot& s) { return static_cast<int64_t>(s.lastRow->Cells.size()); }, 2},
    {"CellBoundaries", R"(\trowd\cellx100\cellx250\row)",
     [](const Snapshot& s) {
         // Boundaries 100 and 250 pack as 100 * 1000 + 250 = 100250.
         return s.lastRow->Cells[0].RightBoundary * 1000 + s.lastRow->Cells[1].RightBoundary;
     },
     100250},
    {"HeadingSurvivesAGroupEndButGapDoesNot", R"(\trowd{\trhdr\trgaph50}X)",
     [](const Snapshot& s) { return s.row->Heading * 100 + s.row->Gap; }, 100},
    {"PaddingAndSpacingIndexes",
     R"(\trowd\trpaddl1\trpaddt2\trpaddr3\trpaddb4\trpaddft3\trspdb9 X)",
     [](const Snapshot& s) {
         const auto& r = *s.row;
         // \trpaddl, \trpaddt, \trpaddr and \trpaddb fill Padding[0] to [3] with 1 to 4 (1234).
         // \trpaddft3 sets UsePadding for the top (10000) and \trspdb9 the bottom spacing
         // (900000), for 911234 in all.
         return r.Padding[0] * 1000 + r.Padding[1] * 100 + r.Padding[2] * 10 + r.Padding[3] +
                r.UsePadding[rtf_side_Top] * 10000 + r.Spacing[rtf_side_Bottom] * 100000;
     },
     911234},
    {"FixedSizesMarkTheRow", R"(\trowd\richdoccbw300\cellx100\row)",
     [](const Snapshot& s) {
         // \richdoccbw300 marks the row as having fixed sizes and gives the cell a width of 300: 1
         // * 1000 + 300.
         return s.lastRow->HasFixedSizes * 1000 + s.lastRow->Cells[0].BestWidth;
     },
     1300},
    {"MergeFlags", R"(\trowd\clvmgf\cellx100\clmrg\cellx200\row)",
     [](const Snapshot& s) { return s.lastRow->Cells[0].VMerge * 10 + s.lastRow->Cells[1].HMerge; },
     12},

    // Reader-level codes.
    {"AnsicpgSetsTheCodePage", R"(\ansi\ansicpg1251 X)",
     [](const Snapshot& s) { return s.codePage; }, 1251},
};

// Test names come from the name field, so each must be unique and a valid identifier.
INSTANTIATE_TEST_SUITE_P(Cases, RtfPropertyTest, testing::ValuesIn(kPropertyCases),
                         [](const testing::TestParamInfo<PropertyCase>& info) {
                             return info.param.name;
                         });

}  // namespace
}  // namespace tovra
