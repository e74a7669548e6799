// The tables an RTF document declares (fonts, colours, style sheet, lists,
// overrides), numbering markers and fields, as the reader collects them.
#include <gtest/gtest.h>

#include "richtext/rtf/rtf_reader.h"
#include "support/rtf_recorder.h"

namespace tovra {
namespace {

// Each font entry maps \froman to Family 1 and \fswiss to Family 2, takes its Number from \f and
// its Name from the text up to ";", and skips the starred panose group inside the third entry so
// that "Hebrew" is read whole.
TEST(RtfTablesTest, FontTableKeepsNamesAsWritten) {
    TRDRTFReader reader;
    ASSERT_EQ(
        reader.ReadStream(
            R"({\rtf1{\fonttbl{\f0\froman\fcharset0 Times New Roman;})"
            R"({\f1\fswiss\fcharset300 Arial ;}{\f2\fbidi\fcharset177{\*\panose 0}Hebrew;}}x})"),
        TRDRTFStatus::Ok);
    const auto& fonts = reader.Fonts();
    ASSERT_EQ(fonts.size(), 3u);
    EXPECT_EQ(fonts[0].Name, "Times New Roman");
    EXPECT_EQ(fonts[0].Family, 1);
    EXPECT_EQ(fonts[0].Charset, 0);
    EXPECT_EQ(fonts[1].Name, "Arial ");  // the space before ";" stays
    EXPECT_EQ(fonts[1].Family, 2);
    EXPECT_EQ(fonts[1].Charset, 77);  // charsets above 255 become 77
    // Number keeps the \f value as written; here it happens to match the position in the table.
    EXPECT_EQ(fonts[2].Number, 2);
    EXPECT_EQ(fonts[2].Name, "Hebrew");
    EXPECT_EQ(fonts[2].Charset, 177);
}

// The colour table grows by one entry at each ";" and also holds the open entry being filled.
// While text is read, that open entry is still present, so four semicolons give 5 entries; the
// finished table keeps 4.
TEST(RtfTablesTest, ColourTableDropsItsTrailingEntryAtTheEnd) {
    TRDRTFReader reader;
    size_t colorsDuringText = 0;
    reader.OnNewText = [&](TRDRTFReader& r, std::string_view, TRDRTFPosition) {
        colorsDuringText = r.Colors().size();
    };
    ASSERT_EQ(reader.ReadStream(
                  R"({\rtf1{\colortbl;\red255\green0\blue0;\red0\green128\blue255;\red300;}x})"),
              TRDRTFStatus::Ok);
    EXPECT_EQ(colorsDuringText, 5u);
    // Red sits in the low byte and blue in the high one. red255 green0 blue0 gives 0x0000FF, and
    // red0 green128 blue255 gives 0x80 << 8 | 0xFF << 16 = 0xFF8000. \red300 is kept as the number
    // 300.
    const TRDRTFColorList expected = {kRtfDefaultColor, 0x0000FF, 0xFF8000, 300};
    EXPECT_EQ(reader.Colors(), expected);
}

TEST(RtfTablesTest, ColourDefinedAfterTheLastSemicolonStaysTheDefault) {
    TRDRTFReader reader;
    // The first entry is filled by \red1 before its ";", so it is not the default. \red2 after the
    // last ";" lands in the open entry, which is dropped, leaving one colour.
    ASSERT_EQ(reader.ReadStream(R"({\rtf1{\colortbl\red1;\red2}x})"), TRDRTFStatus::Ok);
    const TRDRTFColorList expected = {1};
    EXPECT_EQ(reader.Colors(), expected);
}

// Entries are kept in order of appearance, and starred \cs and \ds entries are read as character
// and section styles. Next and BasedOn hold -1 when no earlier entry carries the referenced
// number: this happens for \sbasedon7, and for \snext2 before "After" is read. \snext1 in the last
// entry does find "heading 1".
TEST(RtfTablesTest, StyleSheetRecordsEntriesNotTheirFormatting) {
    TRDRTFReader reader;
    ASSERT_EQ(
        reader.ReadStream(
            R"({\rtf1\i{\stylesheet{\s0\snext0\fs40 Normal;})"
            R"({\s1\sbasedon0\snext2\additive\b heading 1;})"
            R"({\*\cs10\shidden Default Font;}{\ds3\sbasedon7 Section;}{\s2\snext1 After;}}x})"),
        TRDRTFStatus::Ok);
    const auto& sheet = reader.StyleSheet();
    ASSERT_EQ(sheet.size(), 5u);
    EXPECT_EQ(sheet[0].Name, "Normal");
    EXPECT_EQ(sheet[0].Number, 0);
    EXPECT_EQ(sheet[0].Kind, rtf_sk_Paragraph);
    EXPECT_EQ(sheet[0].Next, 0);
    EXPECT_EQ(sheet[0].CharProps.Size, 12);                 // \fs40 inside the entry is ignored
    EXPECT_TRUE(sheet[0].CharProps.Style & rtf_fs_Italic);  // in force when the entry opened
    EXPECT_EQ(sheet[1].Name, "heading 1");
    EXPECT_EQ(sheet[1].BasedOn, 0);
    EXPECT_EQ(sheet[1].Next, -1);  // no entry numbered 2 yet
    EXPECT_TRUE(sheet[1].Additive);
    // Control words inside an entry, such as \b here, do not reach the recorded formatting, just
    // as \fs40 did not.
    EXPECT_FALSE(sheet[1].CharProps.Style & rtf_fs_Bold);
    EXPECT_EQ(sheet[2].Kind, rtf_sk_Character);
    EXPECT_EQ(sheet[2].Number, 10);
    EXPECT_TRUE(sheet[2].Hidden);
    EXPECT_EQ(sheet[3].Kind, rtf_sk_Section);
    EXPECT_EQ(sheet[3].BasedOn, -1);
    EXPECT_EQ(sheet[4].Next, 1);
}

// \s and \cs in the body select no formatting. The text stays one plain paragraph "xy": it is
// neither split at \cs1 nor marked bold.
TEST(RtfTablesTest, StylesAreNeverAppliedToText) {
    TRDRTFReader reader;
    test_support::RtfRecorder recorder;
    recorder.Attach(reader);
    ASSERT_EQ(reader.ReadStream(R"({\rtf1{\stylesheet{\s1\b Bold;}}\s1 x\cs1 y})"),
              TRDRTFStatus::Ok);
    EXPECT_EQ(recorder.log, "P:xy");
}

// The font and colour tables are declared first so that \f2 and \cf1 inside a level can be
// resolved: \f2 to table index 1, and \cf1 to the red entry.
TEST(RtfTablesTest, ListTableAndOverrides) {
    TRDRTFReader reader;
    ASSERT_EQ(reader.ReadStream(
                  "{\\rtf1{\\fonttbl{\\f0 A;}{\\f2 Symbol;}}{\\colortbl;\\red255\\green0\\blue0;}"
                  "{\\*\\listtable{\\list\\listtemplateid1\\listsimple"
                  "{\\listlevel\\levelnfc23\\leveljc1\\levelstartat3\\levelfollow2\\levellegal\\lev"
                  "elnorestart"
                  "\\fi-360\\li720\\tx720\\f2\\fs18\\cf1\\b{\\leveltext\\'01\\u-3913 "
                  "?;}{\\levelnumbers\\'01;}}"
                  "{\\listlevel\\levelnfc4\\leveljc2{\\leveltext\\'03(\\'00);}}"
                  "{\\listname Bullets;}\\listid42}"
                  "{\\list\\listid43{\\listlevel\\levelnfc2\\leveljc5}}}"
                  "{\\*\\listoverridetable{\\listoverride\\listid43\\listoverridecount0\\ls1}"
                  "{\\listoverride\\listid42\\listoverridecount1{"
                  "\\lfolevel\\listoverridestartat\\levelstartat5}\\ls2}"
                  "{\\listoverride\\listid99\\ls3}}x}"),
              TRDRTFStatus::Ok);
    const auto& lists = reader.ListTable();
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[0].ListId, 42);
    EXPECT_TRUE(lists[0].Simple);
    EXPECT_EQ(lists[0].Name, "Bullets;");  // list names keep every character
    ASSERT_EQ(lists[0].Levels.size(), 2u);
    // In the first level, \levelnfc23 becomes ListType 5, \leveljc1 becomes Alignment 2, \fs18 is
    // halved to FontSize 9, and \b sets FontStyle.
    const TRDRTFListLevel97& bullet = lists[0].Levels[0];
    EXPECT_EQ(bullet.ListType, 5);
    EXPECT_EQ(bullet.Alignment, 2);
    EXPECT_EQ(bullet.Start, 3);
    EXPECT_EQ(bullet.Follow, 2);
    EXPECT_TRUE(bullet.Legal);
    EXPECT_TRUE(bullet.NoRestart);
    EXPECT_EQ(bullet.FirstIndent, -360);
    EXPECT_EQ(bullet.LeftIndent, 720);
    EXPECT_EQ(bullet.TabPosition, 720);
    EXPECT_EQ(bullet.FontIndex, 1);
    EXPECT_EQ(bullet.FontSize, 9);
    EXPECT_EQ(bullet.Color, 0x0000FFu);
    EXPECT_EQ(bullet.FontStyle, rtf_fs_Bold);
    // Cut to the length prefix: the closing ";" is dropped.
    EXPECT_EQ(bullet.LevelText, std::string("\x01?", 2));
    EXPECT_EQ(bullet.LevelTextW, std::u16string(u"\x01\xF0B7"));
    // Level numbers are not cut to a length prefix, so their ";" remains.
    EXPECT_EQ(bullet.LevelNumbers, std::string("\x01;", 2));
    const TRDRTFListLevel97& roman = lists[0].Levels[1];
    EXPECT_EQ(roman.ListType, 1);
    EXPECT_EQ(roman.Alignment, 1);
    EXPECT_EQ(roman.LevelText, std::string("\x03(\x00)", 4));
    EXPECT_TRUE(roman.LevelTextW.empty());
    // \levelnfc2 becomes ListType 3 in the single level of the list with \listid43.
    EXPECT_EQ(lists[1].Levels[0].ListType, 3);
    EXPECT_EQ(lists[1].Levels[0].Alignment, 0);  // an unknown leveljc changes nothing

    // Each override resolves its \listid to a position in ListTable: 43 to 1, 42 to 0, and the
    // undeclared 99 to -1. Number comes from \ls and Count from \listoverridecount.
    const auto& overrides = reader.ListOverrides();
    ASSERT_EQ(overrides.size(), 3u);
    EXPECT_EQ(overrides[0].ListIndex, 1);
    EXPECT_EQ(overrides[0].Number, 1);
    EXPECT_EQ(overrides[1].ListIndex, 0);
    EXPECT_EQ(overrides[1].Count, 1);
    ASSERT_EQ(overrides[1].Levels.size(), 1u);
    // \listoverridestartat in the lfolevel group marks the following \levelstartat5 as an
    // overridden start.
    EXPECT_TRUE(overrides[1].Levels[0].StartOverridden);
    EXPECT_EQ(overrides[1].Levels[0].Start, 5);
    EXPECT_EQ(overrides[2].ListIndex, -1);
}

// A \pn group sets the marker of the current paragraph. The handler copies the marker at each run
// so it can be checked after reading, and the run after \pard sees none.
TEST(RtfTablesTest, NumberingGroupBecomesTheParagraphMarker) {
    TRDRTFReader reader;
    std::optional<TRDRTFMarkerProperties> atText;
    std::optional<TRDRTFMarkerProperties> afterPard;
    reader.OnNewText = [&](TRDRTFReader& r, std::string_view text, TRDRTFPosition) {
        if (text == "one") atText = r.State().ParaProps.Marker;
        if (text == "two") afterPard = r.State().ParaProps.Marker;
    };
    ASSERT_EQ(reader.ReadStream(
                  R"({\rtf1{\fonttbl{\f0 A;}{\f1 B;}}{\colortbl;\red255\green0\blue0;})"
                  R"({\*\pn\pnlvlbody\pnucrm\pnf1\pnfs20\pncf1\pnb\pnstart4\pnindent360\pnhang)"
                  R"({\pntxtb (}{\pntxta )}}one\par\pard two})"),
              TRDRTFStatus::Ok);
    ASSERT_TRUE(atText);
    // \pnlvlbody stands as level 10, \pnucrm as ListType 4, and \pnfs20 is halved to FontSize 10.
    // Only \pnf, \pnfs and \pncf set explicit flags; \pnb does not.
    EXPECT_EQ(atText->Level, 10);
    EXPECT_EQ(atText->ListType, 4);
    EXPECT_EQ(atText->FontIndex, 1);
    EXPECT_EQ(atText->FontSize, 10);
    EXPECT_EQ(atText->Color, 0x0000FFu);
    EXPECT_EQ(atText->ExplicitFlags, rtf_mef_Font | rtf_mef_Size | rtf_mef_Color);
    EXPECT_EQ(atText->FontStyle, rtf_fs_Bold);
    EXPECT_EQ(atText->Start, 4);
    EXPECT_EQ(atText->Indent, 360);
    EXPECT_TRUE(atText->Hanging);
    // The \pntxtb and \pntxta groups give the text placed before and after the number.
    EXPECT_EQ(atText->TextBefore, "(");
    EXPECT_EQ(atText->TextAfter, ")");
    EXPECT_FALSE(afterPard);
}

// \pnseclvl3 stores defaults for level 3. A \pn group naming \pnlvl3 starts from those defaults
// and adds its own \pnindent. The \fldrslt group supplies a run so the marker can be seen while
// the group that set the defaults is still open.
TEST(RtfTablesTest, SectionDefaultsFillAMarkerPartially) {
    TRDRTFReader reader;
    std::optional<TRDRTFMarkerProperties> marker;
    reader.OnNewText = [&](TRDRTFReader& r, std::string_view, TRDRTFPosition) {
        marker = r.State().ParaProps.Marker;
    };
    // The section defaults are part of the state and end with their group,
    // so the marker is defined inside the group that set them.
    ASSERT_EQ(
        reader.ReadStream(
            R"({\rtf1{\colortbl;\red255\green0\blue0;})"
            R"({\pnseclvl3\pnlcltr\pnstart2\pncf1\pnqc{\*\pn\pnlvl3\pnindent100}{\fldrslt x}}})"),
        TRDRTFStatus::Ok);
    ASSERT_TRUE(marker);
    EXPECT_EQ(marker->Level, 3);
    // \pnlcltr gives ListType 1 and \pnqc gives Alignment 2; both are copied from the level 3
    // defaults, as is \pnstart2.
    EXPECT_EQ(marker->ListType, 1);
    EXPECT_EQ(marker->Start, 2);
    EXPECT_EQ(marker->Alignment, 2);
    EXPECT_EQ(marker->Indent, 100);
    EXPECT_EQ(marker->ExplicitFlags, rtf_mef_Color);
    EXPECT_EQ(marker->Color, kRtfDefaultColor);  // explicit in the default: not copied
}

// OnUpdateMarker fires when the marker is refreshed from the run formatting. Because \pnf1 is
// explicit, the font stays 1, while size 15 (\fs30 halved), style 1 from \b and red 255 come from
// the run.
TEST(RtfTablesTest, MarkerUpdatesTakeTheRunFormattingExceptExplicitValues) {
    TRDRTFReader reader;
    std::string log;
    reader.OnNewText = [&](TRDRTFReader&, std::string_view text, TRDRTFPosition) {
        log += "[" + std::string(text) + "]";
    };
    reader.OnUpdateMarker = [&](TRDRTFReader& r) {
        const auto& m = *r.State().ParaProps.Marker;
        log += "<" + std::to_string(m.FontIndex) + "," + std::to_string(m.FontSize) + "," +
               std::to_string(m.FontStyle) + "," + std::to_string(m.Color) + ">";
    };
    ASSERT_EQ(
        reader.ReadStream(R"({\rtf1{\fonttbl{\f0 A;}{\f1 B;}}{\colortbl;\red255\green0\blue0;})"
                          R"({\*\pn\pnlvlblt\pnf1}\b\ul\fs30\cf1 x\par})"),
        TRDRTFStatus::Ok);
    // Before and after the paragraph break (not at the end: the state
    // outside the document has no marker); underline is not taken.
    EXPECT_EQ(log, "<1,15,1,255>[x]<1,15,1,255>");
}

// Without a \pn group the paragraph has no marker, so neither \par nor the table's \cell and \row
// trigger OnUpdateMarker.
TEST(RtfTablesTest, MarkerUpdatesNeedAMarker) {
    TRDRTFReader reader;
    int updates = 0;
    reader.OnUpdateMarker = [&](TRDRTFReader&) { ++updates; };
    ASSERT_EQ(reader.ReadStream(R"({\rtf1 a\par\intbl b\cell\row})"), TRDRTFStatus::Ok);
    EXPECT_EQ(updates, 0);
}

// One reported run, together with the size, font override and field instruction in force when the
// handler ran.
struct FieldRun {
    std::string text;
    int32_t size;
    std::string fontOverride;
    std::string instruction;
};

// Reads the input with a fresh reader and records every ANSI run. The status comes back through
// the out-parameter, so callers can also inspect the runs of a failed read.
std::vector<FieldRun> ReadFields(const std::string& input, TRDRTFStatus& status) {
    std::vector<FieldRun> runs;
    TRDRTFReader reader;
    reader.OnNewText = [&](TRDRTFReader& r, std::string_view text, TRDRTFPosition) {
        runs.push_back({std::string(text), r.State().CharProps.Size,
                        r.State().CharProps.FontNameOverride, r.State().FieldInstruction});
    };
    status = reader.ReadStream(input);
    return runs;
}

// SYMBOL 183 is reported as the single byte 183 (0xB7), ahead of the field result, in the font
// named by \\f and at the size given by \\s. The result run after it is back to size 12 with no
// font override.
TEST(RtfTablesTest, SymbolFieldReportsItsCharacterInItsFontAndSize) {
    TRDRTFStatus status = TRDRTFStatus::Ok;
    auto runs = ReadFields(
        R"({\rtf1 a{\field{\*\fldinst SYMBOL 183 \\f "Symbol" \\s 10}{\fldrslt x}}b})", status);
    ASSERT_EQ(status, TRDRTFStatus::Ok);
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].text, "a");
    EXPECT_EQ(runs[1].text, "\xB7");
    EXPECT_EQ(runs[1].size, 10);
    EXPECT_EQ(runs[1].fontOverride, "Symbol");
    EXPECT_EQ(runs[2].text, "x");  // the result is read too
    EXPECT_EQ(runs[2].size, 12);
    EXPECT_EQ(runs[2].fontOverride, "");
    EXPECT_EQ(runs[3].text, "b");
}

// The instructions lack, in turn, the \\s size, the \\f font, and the quotes around the font name.
// Such a field reports no character and is not an error; with no \fldrslt group there is no run at
// all.
TEST(RtfTablesTest, IncompleteSymbolFieldsReportNothing) {
    for (const char* input : {R"({\rtf1{\field{\*\fldinst SYMBOL 183 \\f "Symbol"}}})",
                              R"({\rtf1{\field{\*\fldinst SYMBOL 183 \\s 10}}})",
                              R"({\rtf1{\field{\*\fldinst SYMBOL 183 \\f Symbol \\s 10}}})"}) {
        TRDRTFStatus status = TRDRTFStatus::Ok;
        EXPECT_TRUE(ReadFields(input, status).empty()) << input;
        EXPECT_EQ(status, TRDRTFStatus::Ok) << input;
    }
}

// A character number or a size that does not parse as a number ends the whole read with Exception.
TEST(RtfTablesTest, InvalidSymbolNumbersEndReading) {
    for (const char* input : {R"({\rtf1{\field{\*\fldinst SYMBOL abc \\f "S" \\s 10}}})",
                              R"({\rtf1{\field{\*\fldinst SYMBOL 65 \\f "S" \\s ten}}})"}) {
        TRDRTFStatus status = TRDRTFStatus::Ok;
        ReadFields(input, status);
        EXPECT_EQ(status, TRDRTFStatus::Exception) << input;
    }
}

// While the \fldrslt group is read, FieldInstruction holds the instruction text with its inner
// group braces removed; once the field closes, it is empty again.
TEST(RtfTablesTest, HyperlinkInstructionIsVisibleWhileTheResultIsRead) {
    TRDRTFStatus status = TRDRTFStatus::Ok;
    auto runs = ReadFields(
        R"({\rtf1 {\field{\*\fldinst {HYPERLINK "http://x/"}}{\fldrslt link}} after})", status);
    ASSERT_EQ(status, TRDRTFStatus::Ok);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, "link");
    EXPECT_EQ(runs[0].instruction, R"(HYPERLINK "http://x/")");
    EXPECT_EQ(runs[1].text, " after");
    EXPECT_EQ(runs[1].instruction, "");
}

// Without an enclosing \field, the \fldinst group is read like any unknown group, and its content
// becomes an ordinary run.
TEST(RtfTablesTest, FldinstOutsideAFieldIsText) {
    TRDRTFStatus status = TRDRTFStatus::Ok;
    auto runs = ReadFields(R"({\rtf1 {\fldinst HYPERLINK x}})", status);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].text, "HYPERLINK x");
}

TEST(RtfTablesTest, UnicodeInTablesIsConvertedToTheCodePage) {
    TRDRTFReader reader;
    ASSERT_EQ(reader.ReadStream(
                  R"({\rtf1\ansicpg1251{\fonttbl{\f0 \u1040?\u1041?;}{\f1\uc0 \u1042 x;}}y})"),
              TRDRTFStatus::Ok);
    ASSERT_EQ(reader.Fonts().size(), 2u);
    EXPECT_EQ(reader.Fonts()[0].Name, "\xC0\xC1");
    EXPECT_EQ(reader.Fonts()[1].Name, "x");  // with \uc0 the escape is dropped
}

// AnsiToWide decodes with the given code page. Code page 0 decodes as Windows-1252, so 0x93 and
// 0x94 become curly quotes, and 950 reads the two bytes A4 40 as one character. WideToAnsi writes
// "?" for λ, which Windows-1252 cannot hold.
TEST(RtfTablesTest, CodePageConversions) {
    TRDRTFReader reader;
    EXPECT_EQ(reader.AnsiToWide("", 1252), u"");
    EXPECT_EQ(reader.AnsiToWide("\x93x\x94", 0), u"\u201Cx\u201D");
    EXPECT_EQ(reader.AnsiToWide("\xC0", 1251), u"\u0410");
    EXPECT_EQ(reader.AnsiToWide("\xE0", 1255), u"\u05D0");
    EXPECT_EQ(reader.AnsiToWide("\xA4\x40", 950), u"\u4E00");
    EXPECT_EQ(reader.AnsiToWide("\xE9", 12345), u"\u00E9");  // unknown code page: the ANSI one
    EXPECT_EQ(reader.WideToAnsi(u"\u201C\u03BB"), "\x93?");  // code page 0 is Windows-1252
}

}  // namespace
}  // namespace tovra
