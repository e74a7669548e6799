// List markers: old-style paragraph numbering (pn) and the list table (ls),
// the list styles they choose or add, and their numbering.
#include <gtest/gtest.h>

#include <string>

#include "support/document_description.h"
#include "support/rtf_loading.h"

namespace tovra {
namespace {

using test_support::DescribeDoc;
using test_support::InDocument;
using test_support::LoadedDoc;

// Body-level old-style numbering whose \pntext result is "1." followed by a tab. It indents 360
// twips, starts from 1 and puts "." after the number. Tests splice it in after \pard so that it
// numbers the paragraph that follows.
const char kBodyPn[] = "{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pnindent360\\pnstart1{\\pntxta .}}";

// Flattens one list level into a single line so that a whole level is compared in one assertion.
// Field order is fixed. The reset and legal options are appended only when they are set, so a
// level with neither option ends with the font size.
std::string Level(const TRDListLevel& l) {
    return "type:" + std::to_string(l.ListType) + " start:" + std::to_string(l.StartFrom) +
           " li:" + std::to_string(l.LeftIndent) + " mi:" + std::to_string(l.MarkerIndent) +
           " fi:" + std::to_string(l.FirstIndent) + " al:" + std::to_string(l.MarkerAlignment) +
           " fmt:" + l.FormatString + " font:" + l.Font.Name + " " + std::to_string(l.Font.Size) +
           (l.Options.Has(rdloLevelReset) ? " reset" : "") +
           (l.Options.Has(rdloLegalStyleNumbering) ? " legal" : "");
}

// The first two paragraphs carry numbering; the \pard before "three" drops it, so only two markers
// appear. The level's li:24 is the 360-twip \pnindent at 15 twips per pixel.
TEST(OldStyleNumbering, NumbersParagraphsOfOneList) {
    LoadedDoc d;
    ASSERT_EQ(d.Load(InDocument(std::string("\\pard") + kBodyPn +
                                "\\fi-360\\li360 one\\par {\\pntext 2.\\tab}two\\par"
                                "\\pard three\\par")),
              TRDRTFLoadResult::Ok);
    EXPECT_EQ(DescribeDoc(d.doc), "M0.0#1P2 ; +S6P2 one ; M0.0#2P2 ; +S6P2 two ; S6P0 three");
    ASSERT_EQ(d.style.ListStyles.Count(), 1);
    const TRDListInfo& list = d.style.ListStyles.Items(0);
    ASSERT_EQ(list.Levels.Count(), 1);
    EXPECT_EQ(Level(list.Levels.Items(0)),
              "type:3 start:1 li:24 mi:0 fi:0 al:0 fmt:%s. font:Arial 12 reset");
    const auto& first = static_cast<const TRDMarkerItemInfo&>(d.doc.GetItem(0));
    const auto& second = static_cast<const TRDMarkerItemInfo&>(d.doc.GetItem(2));
    // The first marker starts the counter at 1, and the second continues that counter instead of
    // resetting it.
    EXPECT_TRUE(first.ResetCounter);
    EXPECT_EQ(first.StartFrom, 1);
    EXPECT_FALSE(second.ResetCounter);
    EXPECT_EQ(d.doc.GetMarkers()->Count(), 2);
}

// An unnumbered paragraph between two numbered ones makes the next marker reset to 1 (item 3 is
// that marker). The load still reuses the one list style rather than adding a second.
TEST(OldStyleNumbering, ParagraphWithoutNumberingRestartsTheLevels) {
    LoadedDoc d;
    ASSERT_EQ(d.Load(InDocument(std::string("\\pard") + kBodyPn + "a\\par\\pard b\\par\\pard" +
                                kBodyPn + "c\\par")),
              TRDRTFLoadResult::Ok);
    EXPECT_EQ(DescribeDoc(d.doc), "M0.0#1P0 ; +S6P0 a ; S6P0 b ; M0.0#1P0 ; +S6P0 c");
    EXPECT_TRUE(static_cast<const TRDMarkerItemInfo&>(d.doc.GetItem(3)).ResetCounter);
    EXPECT_EQ(d.style.ListStyles.Count(), 1);
}

// \pnlvlblt with \pntxtb takes the text before the number as the bullet, and \pnf1 takes its font.
// The level therefore gets type 0 and its format comes from the Symbol font.
TEST(OldStyleNumbering, BulletLevelUsesTextBeforeAndItsFont) {
    LoadedDoc d;
    ASSERT_EQ(d.Load("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}}"
                     "\\pard{\\*\\pn\\pnlvlblt\\pnf1\\pnindent360{\\pntxtb \\'b7}}\\fi-360\\li360 "
                     "item\\par}"),
              TRDRTFLoadResult::Ok);
    // Without pnstart the marker starts from 0.
    EXPECT_EQ(DescribeDoc(d.doc), "M0.0#0P2 ; +S6P2 item");
    ASSERT_EQ(d.style.ListStyles.Count(), 1);
    EXPECT_EQ(Level(d.style.ListStyles.Items(0).Levels.Items(0)),
              "type:0 start:1 li:24 mi:0 fi:0 al:0 fmt:\xB7 font:Symbol 12 reset");
}

// Without a font table the marker is placed with -1 list and level, and no list style is added.
TEST(OldStyleNumbering, MarkerWithoutValidFontHasNoList) {
    LoadedDoc d;
    // No font table: the marker's font index is outside it.
    ASSERT_EQ(d.Load(std::string("{\\rtf1\\pard") + kBodyPn + "a\\par}"), TRDRTFLoadResult::Ok);
    EXPECT_EQ(DescribeDoc(d.doc), "M-1.-1#1P0 ; +S0P0 a");
    EXPECT_EQ(d.style.ListStyles.Count(), 0);
}

// A case builds an old-style body level from pn, then the paragraph keywords from para; level is
// the expected Level() text.
struct GeometryCase {
    const char* name;
    const char* pn;    // numbering keywords
    const char* para;  // paragraph keywords
    const char* level;
};

class MarkerGeometry : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(MarkerGeometry, PlacesMarker) {
    const GeometryCase& c = GetParam();
    LoadedDoc d;
    // Every case shares \pnlvlbody and the "." text after the number, so only the keywords under
    // test differ between rows.
    ASSERT_EQ(d.Load(InDocument(std::string("\\pard{\\*\\pn\\pnlvlbody") + c.pn + "{\\pntxta .}}" +
                                c.para + " a\\par")),
              TRDRTFLoadResult::Ok);
    ASSERT_EQ(d.style.ListStyles.Count(), 1);
    EXPECT_EQ(Level(d.style.ListStyles.Items(0).Levels.Items(0)), c.level);
}

// In the hanging case, mi:24 is 720-360 twips. The right-aligned marker sits at 72, which is li 48
// plus the 24-pixel \pnindent; centring puts it at 60, half that step. \pnfs20 is in half-points,
// giving the 10-point font.
const GeometryCase kGeometryCases[] = {
    {"IndentBehindHangingFirstLine", "\\pnindent360", "\\fi-360\\li360",
     "type:3 start:1 li:24 mi:0 fi:0 al:0 fmt:%s. font:Arial 12 reset"},
    {"HangingTakesTheLargerOfSpaceAndIndent", "\\pnhang\\pnsp720", "\\fi-360\\li720",
     "type:3 start:1 li:48 mi:24 fi:48 al:0 fmt:%s. font:Arial 12 reset"},
    {"NotHangingAddsFirstLineIndent", "\\pnsp720", "\\fi-360\\li720",
     "type:3 start:1 li:48 mi:24 fi:24 al:0 fmt:%s. font:Arial 12 reset"},
    {"RightAlignedMarkerEndsAtFirstIndent", "\\pnqr\\pnindent360", "\\li720",
     "type:3 start:1 li:48 mi:72 fi:24 al:1 fmt:%s. font:Arial 12 reset"},
    {"CentredMarkerIsHalfWay", "\\pnqc\\pnindent360", "\\li720",
     "type:3 start:1 li:48 mi:60 fi:24 al:2 fmt:%s. font:Arial 12 reset"},
    {"UpperRomanWithBoldFont", "\\pnucrm\\pnb\\pnfs20", "",
     "type:7 start:1 li:0 mi:0 fi:0 al:0 fmt:%s. font:Arial 10 reset"},
    {"LowerLetters", "\\pnlcltr", "",
     "type:4 start:1 li:0 mi:0 fi:0 al:0 fmt:%s. font:Arial 12 reset"},
};

// The case name becomes the test name, so each name must stay a valid identifier.
INSTANTIATE_TEST_SUITE_P(Load, MarkerGeometry, ::testing::ValuesIn(kGeometryCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the list table ----

const char kTwoLevelList[] =
    "{\\list\\listtemplateid1"
    "{\\listlevel\\levelnfc0\\leveljc0\\levelstartat1{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;"
    "}"
    "\\fi-360\\li720}"
    "{\\listlevel\\levelnfc4\\leveljc0\\levelstartat1{\\leveltext\\'02\\'01);}{\\levelnumbers\\'01;"
    "}"
    "\\fi-360\\li1440}";

// Wraps list and override tables in a document whose font table has Arial (0), Symbol (1) and
// Wingdings (2). The list table stays well-formed only when lists supplies complete \list groups,
// including their closing braces.
std::string ListDocument(const std::string& lists, const std::string& overrides,
                         const std::string& body) {
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}{\\f2\\fcharset2 "
           "Wingdings;}}"
           "{\\*\\listtable" +
           lists + "}{\\*\\listoverridetable" + overrides + "}" + body + "}";
}

// kTwoLevelList stops before \listid and the list's closing brace, so each use appends its own id.
const std::string kOneList = std::string(kTwoLevelList) + "\\listid100}";
const std::string kOverride1 = "{\\listoverride\\listid100\\listoverridecount0\\ls1}";
// "two" has no \pard, so it keeps \ls1 and continues level 0. "sub" moves to \ilvl1, and "three"
// returns to level 0, where numbering goes on to 3.
const std::string kNestedBody =
    "\\pard\\ls1\\fi-360\\li720 one\\par two\\par\\pard\\ls1\\ilvl1\\fi-360\\li1440 sub\\par"
    "\\pard\\ls1\\fi-360\\li720 three\\par";
const char kNestedItems[] =
    "M0.0#1P2 ; +S6P2 one ; M0.0#2P2 ; +S6P2 two ; M0.1#1P3 ; +S6P3 sub ; M0.0#3P2 ; +S6P2 three";

// Level 1's format refers to level 1 and ends in ")", while level 0 uses "." Indents are twips
// divided by 15: 720 gives 48 and 1440 gives 96. mi is li minus 24 pixels.
TEST(ListTable, NumbersLevelsOfOneList) {
    LoadedDoc d;
    ASSERT_EQ(d.Load(ListDocument(kOneList, kOverride1, kNestedBody)), TRDRTFLoadResult::Ok);
    EXPECT_EQ(DescribeDoc(d.doc), kNestedItems);
    ASSERT_EQ(d.style.ListStyles.Count(), 1);
    const TRDListInfo& list = d.style.ListStyles.Items(0);
    ASSERT_EQ(list.Levels.Count(), 2);
    EXPECT_EQ(Level(list.Levels.Items(0)),
              "type:3 start:1 li:48 mi:24 fi:-48 al:0 fmt:%s. font:Arial 12 reset");
    EXPECT_EQ(Level(list.Levels.Items(1)),
              "type:4 start:1 li:96 mi:72 fi:-96 al:0 fmt:%1:s) font:Arial 12 reset");
    EXPECT_EQ(list.Levels.Items(0).Font.Charset, 0);
}

// A second load into the same document and style sheet finds the list style the first load added,
// so the count stays at one.
TEST(ListTable, ListStyleReusedByLaterEntries) {
    LoadedDoc d;
    ASSERT_EQ(d.Load(ListDocument(kOneList, kOverride1, kNestedBody)), TRDRTFLoadResult::Ok);
    ASSERT_EQ(d.Load(ListDocument(kOneList, kOverride1, kNestedBody)), TRDRTFLoadResult::Ok);
    EXPECT_EQ(DescribeDoc(d.doc), kNestedItems);
    EXPECT_EQ(d.style.ListStyles.Count(), 1);
}

// Two lists with identical levels but different ids give two styles. "c" returns to \ls1 and
// continues that list at 2.
TEST(ListTable, EachRtfListOfALoadHasItsOwnStyle) {
    LoadedDoc d;
    const std::string lists = kOneList + kTwoLevelList + "\\listid200}";
    const std::string overrides =
        kOverride1 + "{\\listoverride\\listid200\\listoverridecount0\\ls2}";
    ASSERT_EQ(d.Load(ListDocument(lists, overrides,
                                  "\\pard\\ls1 a\\par\\pard\\ls2 b\\par\\pard\\ls1 c\\par")),
              TRDRTFLoadResult::Ok);
    EXPECT_EQ(DescribeDoc(d.doc), "M0.0#1P0 ; +S6P0 a ; M1.0#1P0 ; +S6P0 b ; M0.0#2P0 ; +S6P0 c");
    EXPECT_EQ(d.style.ListStyles.Count(), 2);
}

// \ls2 overrides list 100 with a start of 5. "b" is numbered 5, and "c" on \ls1 continues the same
// counter at 6.
TEST(ListTable, OverrideRestartsNumbering) {
    LoadedDoc d;
    const std::string overrides = kOverride1 +
                                  "{\\listoverride\\listid100\\listoverridecount1{"
                                  "\\lfolevel\\listoverridestartat\\levelstartat5}"
                                  "\\ls2}";
    ASSERT_EQ(d.Load(ListDocument(kOneList, overrides,
                                  "\\pard\\ls1 a\\par\\pard\\ls2 b\\par\\pard\\ls1 c\\par")),
              TRDRTFLoadResult::Ok);
    EXPECT_EQ(DescribeDoc(d.doc), "M0.0#1P0 ; +S6P0 a ; M0.0#5P0 ; +S6P0 b ; M0.0#6P0 ; +S6P0 c");
}

// The override names list 999, which is not in the table, so the marker gets list -1 while keeping
// level 0.
TEST(ListTable, OverrideOfUnknownListGivesMarkerWithoutList) {
    LoadedDoc d;
    ASSERT_EQ(d.Load(ListDocument(kOneList, "{\\listoverride\\listid999\\listoverridecount0\\ls1}",
                                  "\\pard\\ls1 a")),
              TRDRTFLoadResult::Ok);
    EXPECT_EQ(DescribeDoc(d.doc), "M-1.0#1P0 ; +S6P0 a");
}

// A marker inside a table cell takes its number between the markers around the table. The
// document's marker collection holds all three.
TEST(ListTable, MarkersInTablesAreNumberedInDocumentOrder) {
    LoadedDoc d;
    ASSERT_EQ(
        d.Load(ListDocument(kOneList, kOverride1,
                            "\\pard\\ls1\\fi-360\\li720 one\\par"
                            "\\trowd\\cellx2000\\pard\\intbl\\ls1\\fi-360\\li720 two\\cell\\row"
                            "\\pard\\ls1\\fi-360\\li720 three\\par")),
        TRDRTFLoadResult::Ok);
    EXPECT_EQ(DescribeDoc(d.doc),
              "M0.0#1P2 ; +S6P2 one ; T[M0.0#2P2, +S6P2 two]P0 ; M0.0#3P2 ; +S6P2 three");
    EXPECT_EQ(d.doc.GetMarkers()->Count(), 3);
}

// format holds the eight-bit form of the bullet; formatW holds the wide form and is empty when the
// level is eight-bit.
struct BulletCase {
    const char* name;
    const char* levelText;  // after the length prefix \'01
    const char* font;
    TRDListType type;
    std::string format;
    std::u16string formatW;
};

class ListBullet : public ::testing::TestWithParam<BulletCase> {};

TEST_P(ListBullet, ReadsBulletCharacter) {
    const BulletCase& c = GetParam();
    // \levelnfc23 makes a bullet level. The \'01 before levelText is the length prefix of the
    // level text, and the font keyword follows the level text.
    const std::string list =
        std::string("{\\list{\\listlevel\\levelnfc23\\leveljc0{\\leveltext\\'01") + c.levelText +
        ";}{\\levelnumbers;}" + c.font + "\\fi-360\\li720}\\listid7}";
    LoadedDoc d;
    ASSERT_EQ(d.Load(ListDocument(list, "{\\listoverride\\listid7\\listoverridecount0\\ls1}",
                                  "\\pard\\ls1 a")),
              TRDRTFLoadResult::Ok);
    ASSERT_EQ(d.style.ListStyles.Count(), 1);
    const TRDListLevel& level = d.style.ListStyles.Items(0).Levels.Items(0);
    EXPECT_EQ(level.ListType, c.type);
    EXPECT_EQ(level.FormatString, c.format);
    EXPECT_EQ(level.FormatStringW, c.formatW);
}

const BulletCase kBulletCases[] = {
    {"SymbolPrivateCharacterIsEightBit", "\\u-3913 ?", "\\f1", rdlstBullet, "\xB7", u""},
    {"WingdingsPrivateCharacterIsEightBit", "\\u-3929 ?", "\\f2", rdlstBullet, "\xA7", u""},
    {"UnicodeBulletInTextFont", "\\u8226 ?", "\\f0", rdlstUnicodeBullet, "\x95", u"\u2022"},
    {"SymbolFontOrdinaryCharacterStaysUnicode", "\\u8226 ?", "\\f1", rdlstUnicodeBullet, "\x95",
     u"\u2022"},
    {"EightBitBullet", "\\'b7", "\\f1", rdlstBullet, "\xB7", u""},
};

// Names the instances after each case, as the other parameterized suites do.
INSTANTIATE_TEST_SUITE_P(Load, ListBullet, ::testing::ValuesIn(kBulletCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tovra
