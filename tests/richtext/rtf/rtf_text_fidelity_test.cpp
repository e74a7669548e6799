// The reader's body text as characters: how \u escapes and their fallbacks
// are counted, how 8-bit text is decoded with the code page of its font,
// what a character without an ANSI byte becomes, and the white space that
// lays out the font table.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/rtf_recorder.h"

namespace tovra {
namespace {

using test_support::RtfRecorder;

// Writes a character that Windows-1252 lacks as "<U+hex>".
void Tag(char32_t cp, std::string& out) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "<%X>", static_cast<unsigned>(cp));
    out += buf;
}

struct TextCase {
    const char* name;
    std::string input;
    std::string expected;  // the recorder's log
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

const char kFonts[] =
    "{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset204 Cyr;}{\\f2\\fcharset161 "
    "Greek;}{\\f3\\fcharset128 Jp;}"
    "{\\f4\\fcharset2 Symbol;}}";

std::string WithFonts(const std::string& body) {
    return std::string("{\\rtf1\\ansi\\deff0") + kFonts + body + "}";
}

const TextCase kTextCases[] = {
    // Fallbacks are counted per \uc: a plain character, a hex pair, a
    // control word or a control symbol is one; braces end the skip.
    {"ControlSymbolIsOneFallback", R"({\rtf1 \u955\~x\u955\{y})", "P:<3BB>x<3BB>y"},
    {"ApostropheCountsWithItsPair", R"({\rtf1\uc2 \u955\'e1\'e2x})", "P:<3BB>x"},
    {"UcIsRestoredWhenItsGroupCloses", R"({\rtf1 {\uc0 \u955?}\u955?z})", "P:<3BB>? C:<3BB>z"},
    {"UcOutlivesAGroupOpenedAfterIt", R"({\rtf1\uc2 {\u955 ab}c})", "P:<3BB> C:c"},
    {"SkipEndsAtABrace", R"({\rtf1\uc3 \u955{\b x}})", "P:<3BB> C:x/b"},
    {"LineEndsDoNotCountAsFallback", "{\\rtf1 \\u955\r\n?x}", "P:<3BB>x"},
    {"EscapeOfALineEndBreaksTheParagraph", R"({\rtf1 a\u10 ?b})", "P:a P:b"},
    {"EscapeOfZeroIsNothing", R"({\rtf1 a\u0 ?b})", "P:ab"},
    {"WideQuotesKeepTheirFallbacks", R"({\rtf1 \lquote x\rquote})", "P:'x'"},

    // 8-bit text follows the font of the moment.
    {"EachFontItsCodePage", WithFonts(R"(\f1 \'c0{\f2 \'c1}{\f0 \'c0}{\f3 \'82\'a0}{\f4 \'c0})"),
     "P:<410> C:<391> C:\xC0 C:<3042> C:\xC0"},
    {"UnknownFontNumberUsesTheDefaultFont", R"({\rtf1{\fonttbl{\f0\fcharset204 Cyr;}}\f9 \'c0})",
     "P:<410>"},
    {"NoFontTableUsesTheDocumentCodePage", R"({\rtf1\ansicpg1251 \'c0})", "P:<410>"},
    {"UnknownDocumentCodePageKeepsTheBytes", R"({\rtf1\ansicpg4242 \'c0})", "P:\xC0"},
    {"OemDocument", R"({\rtf1\pc \'81\'b3})", "P:\xFC<2502>"},
    {"RawDoubleByteText", WithFonts("\\f3 \x82\xa0\x82\xa2"), "P:<3042><3044>"},
    {"TrailByteAsEscapedBrace", WithFonts(R"(\f3 \'82\{)"), "P:<FFFD>{"},
    {"LeadByteThenUnicodeEscape", WithFonts(R"(\f3 \'82\u955?)"), "P:<FFFD><3BB>"},
    {"LeadByteThenParagraph", WithFonts(R"(\f3 \'82\par x)"), "P:<FFFD> P:x"},
    {"TwoBadBytesAreOneCharacter", WithFonts(R"(\f3 \'82\'ff)"), "P:<FFFD>"},
    {"TextSymbolsAfterALeadByte", WithFonts(R"(\f3 \'82\~)"), "P:<FFFD>\xA0"},

    // Without a font table \f1 to \f13 select the scripts e-Sword renders
    // them in, whatever the document's code page; \f0, \f14 and above
    // follow the document.
    {"EswordGreek", R"({\rtf1 {\f1\'c2\'df\'e2\'eb\'ef\'f2}})", "P:<392><3AF><3B2><3BB><3BF><3C2>"},
    {"EswordHebrew", R"({\rtf1 {\f2\'f8\'c8\'f2}})", "P:<5E8><5B8><5E2>"},
    {"EswordCyrillic", R"({\rtf1 \f5 \'cf\'f0\'e8\'e2\'e5\'f2})",
     "P:<41F><440><438><432><435><442>"},
    {"EswordChinese", R"({\rtf1 {\f4 \'a4\'a4}{\f7 \'c4\'e3\'ba\'c3}})", "P:<4E2D> C:<4F60><597D>"},
    {"EswordKorean", R"({\rtf1 \f9 \'c7\'d1})", "P:<D55C>"},
    {"EswordJapanese",
     R"({\rtf1 \f13 \'82\'a0)"
     "\x82\xa2}",
     "P:<3042><3044>"},
    {"EswordRawBytes", "{\\rtf1 \\f1 \xc2\xdf\xe2 \\f2 \xf8\xc8\xf2}",
     "P:<392><3AF><3B2>  C:<5E8><5B8><5E2>"},
    {"EveryEswordFont",
     R"({\rtf1\ansicpg1251 {\f1\'e1}{\f2\'e0}{\f3\'e9}{\f4\'a4\'a4}{\f5\'e9}{\f6\'f8}{\f7\'c4\'e3})"
     R"({\f8\'a1}{\f9\'c7\'d1}{\f10\'c7}{\f11\'d0}{\f12\'c3}{\f13\'82\'a0}})",
     "P:<3B1> C:<5D0> C:\xE9 C:<4E2D> C:<439> C:<159> C:<4F60> C:<E01> C:<D55C> C:<627> C:<11E> "
     "C:<102> "
     "C:<3042>"},
    {"OtherFontNumbersFollowTheDocument",
     R"({\rtf1\ansicpg1251 {\f0\'e9}{\f14\'e9}{\f-1\'e9}{\f99\'e9}})",
     "P:<439> C:<439> C:<439> C:<439>"},
    {"EswordFontEndsWithItsGroupAndAtPlain", R"({\rtf1 \f1 \'e1{\f2 \'e0}\'e1\plain \'e1})",
     "P:<3B1> C:<5D0> C:<3B1> C:\xE1"},
    // A font table of its own decides, whatever the font numbers.
    {"OwnFontTableDecides",
     R"({\rtf1{\fonttbl{\f0 Arial;}{\f1\fcharset177 He;}{\f2\fcharset161 Gr;}{\f4\fcharset128 Jp;})"
     R"({\f5\fcharset129 Ko;}{\f9\fcharset204 Cyr;}{\f13\fcharset136 Big5;}})"
     R"({\f1 \'f8}{\f2 \'e1}{\f4 \'82\'a0}{\f5 \'c7\'d1}{\f9 \'c0}{\f13 \'a4\'a4}{\f3 \'e1}})",
     "P:<5E8> C:<3B1> C:<3042> C:<D55C> C:<410> C:<4E2D> C:\xE1"},
    {"OwnFontTableWithoutCharsets",
     R"({\rtf1{\fonttbl{\f1 Times;}{\f2 Courier;}}\f1 \'c2{\f2 \'f8}})", "P:\xC2 C:\xF8"},

    // Mac character sets.
    {"TextEditMacJapanese",
     "{\\rtf1\\mac\\ansicpg10001\\cocoartf2709\n{\\fonttbl\\f0\\fnil\\fcharset78 HiraKakuProN-W3;"
     "\\f1\\fswiss\\fcharset77 Helvetica;}\n\\f0\\fs24 \\'83\\'56\\'83\\'93\\'83\\'76\\'83\\'8b "
     "{\\f1 caf\\'8e}}",
     "P:<30B7><30F3><30D7><30EB>  C:caf\xE9"},
    {"MacJapaneseDocumentCodePage", R"({\rtf1\mac\ansicpg10001 \'82\'a0})", "P:<3042>"},
    {"MacCharsets",
     R"({\rtf1{\fonttbl{\f0\fcharset79 Ko;}{\f1\fcharset80 Gb;}{\f2\fcharset81 Big5;}{\f3\fcharset88 Ce;})"
     R"({\f4\fcharset89 Cyr;}{\f5\fcharset85 Gr;}})"
     R"({\f0 \'c7\'d1}{\f1 \'c4\'e3}{\f2 \'a4\'a4}{\f3 \'84}{\f4 \'80}{\f5 \'c0}})",
     "P:<D55C> C:<4F60> C:<4E2D> C:<104> C:<410> C:\xC0"},

    // ANSI fonts hold Latin text in documents of double-byte code pages;
    // elsewhere they follow the document.
    {"JapaneseSystemLatinText",
     R"({\rtf1\ansi\ansicpg932\deff0{\fonttbl{\f0\fnil\fcharset128 MS Mincho;})"
     R"({\f39\froman\fcharset0 Times New Roman;}})"
     R"(\f0 \'93\'fa\'96\'7b\'8c\'ea\hich\f39 Liga espa\'f1\loch\f39 ola})",
     "P:<65E5><672C><8A9E> C:Liga espa\xF1 C:ola"},
    {"JapaneseDocumentFontWithoutCharset",
     R"({\rtf1\ansi\ansicpg932{\fonttbl{\f0 Mincho;}{\f1\fcharset1 Gothic;}}\f0 \'82\'a0{\f1 \'82\'a2}})",
     "P:<3042> C:<3044>"},
    {"KoreanSystemLatinText",
     R"({\rtf1\ansicpg949{\fonttbl{\f0\fcharset129 Gulim;}{\f1\fcharset0 Arial;}}\f0 \'c7\'d1{\f1 caf\'e9}})",
     "P:<D55C> C:caf\xE9"},
    {"ChineseSystemLatinText",
     R"({\rtf1\ansicpg936{\fonttbl{\f0\fcharset134 SimSun;}{\f1\fcharset0 Arial;}}\f0 \'c4\'e3{\f1 na\'efve}})",
     "P:<4F60> C:na\xEFve"},
    {"MacJapaneseSystemLatinText",
     R"({\rtf1\mac\ansicpg10001{\fonttbl{\f0\fcharset0 Helvetica;}}\f0 caf\'e9})", "P:caf\xE9"},
    {"CyrillicDocumentAnsiFont",
     R"({\rtf1\ansi\ansicpg1251\deff0{\fonttbl{\f0\fcharset0 Arial;}}\f0 \'cf\'f0\'e8\'e2\'e5\'f2})",
     "P:<41F><440><438><432><435><442>"},
};

class RtfTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(RtfTextTest, ReportsCharacters) {
    const TextCase& c = GetParam();
    TRDRTFReader reader;
    RtfRecorder recorder;
    recorder.Attach(reader);
    reader.UnmappableChar = &Tag;
    EXPECT_EQ(reader.ReadStream(c.input), TRDRTFStatus::Ok);
    EXPECT_EQ(recorder.log, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, RtfTextTest, ::testing::ValuesIn(kTextCases),
                         [](const ::testing::TestParamInfo<TextCase>& info) {
                             return info.param.name;
                         });

TEST(RtfTextTest, WithoutAHandlerAMissingCharacterIsAQuestionMark) {
    TRDRTFReader reader;
    RtfRecorder recorder;
    recorder.Attach(reader);
    ASSERT_EQ(reader.ReadStream(R"({\rtf1 \u955 ?\u233 ?\'e9})"), TRDRTFStatus::Ok);
    EXPECT_EQ(recorder.log, "P:?\xE9\xE9");
}

// A double-byte character whose lead byte ends one 4096-byte block of input
// and whose trail byte begins the next, raw and escaped.
TEST(RtfTextTest, DoubleByteCharacterAcrossBlocks) {
    for (const std::string& character : {std::string("\x82\xa0"), std::string("\\'82\\'a0")}) {
        const std::string head = "{\\rtf1{\\fonttbl{\\f0\\fcharset128 Jp;}}\\f0 ";
        const size_t split = character.size() / 2;
        std::string input = head + std::string(4096 - head.size() - split, 'a');
        input += character + "b}";
        ASSERT_EQ(input.find(character), 4096 - split);
        TRDRTFReader reader;
        std::string text;
        reader.OnNewText = [&](TRDRTFReader&, std::string_view t, TRDRTFPosition) { text += t; };
        reader.UnmappableChar = &Tag;
        ASSERT_EQ(reader.ReadStream(input), TRDRTFStatus::Ok);
        EXPECT_TRUE(text.ends_with("aa<3042>b")) << character;
    }
}

TEST(RtfTextTest, FontTableLayoutIsNoPartOfTheNames) {
    const char* const inputs[] = {
        "{\\rtf1{\\fonttbl  {\\f0 Arial;}   {\\f1\\fcharset204 Times New Roman;}}x}",
        "{\\rtf1{\\fonttbl\r\n\t{\\f0 Arial;}\r\n\t{\\f1\\fcharset204 Times New Roman;}\r\n}x}",
        "{\\rtf1{\\fonttbl{\\f0 Arial} {\\f1\\fcharset204 Times New Roman}}x}",
        "{\\rtf1{\\fonttbl\\f0 Arial; \\f1\\fcharset204 Times New Roman;}x}",
    };
    for (const char* input : inputs) {
        TRDRTFReader reader;
        ASSERT_EQ(reader.ReadStream(input), TRDRTFStatus::Ok) << input;
        ASSERT_EQ(reader.Fonts().size(), 2u) << input;
        EXPECT_EQ(reader.Fonts()[0].Name, "Arial") << input;
        EXPECT_EQ(reader.Fonts()[1].Name, "Times New Roman") << input;
        EXPECT_EQ(reader.Fonts()[1].Charset, 204) << input;
    }
    // Other text before the first font still ends reading; symbols in a
    // name are its bytes.
    TRDRTFReader reader;
    EXPECT_EQ(reader.ReadStream("{\\rtf1{\\fonttbl x{\\f0 Arial;}}y}"), TRDRTFStatus::Exception);
    ASSERT_EQ(reader.ReadStream("{\\rtf1{\\fonttbl{\\f0 A\\~B\\_C;}}y}"), TRDRTFStatus::Ok);
    EXPECT_EQ(reader.Fonts()[0].Name,
              "A\xA0"
              "B-C");
}

// Body text is taken in stretches that end at the first byte that is markup
// or a line end (a backslash, a brace, CR, LF or NUL): wherever in a long
// run such a byte falls, it ends the stretch and is never taken as text.
TEST(RtfTextTest, EveryMarkupByteEndsAStretchOfTextWhereverItFalls) {
    const struct {
        std::string markup;
        std::string text;  // what the markup reads as
    } kinds[] = {{"\r", ""}, {"\n", ""},      {std::string(1, '\0'), ""},
                 {"{}", ""}, {"\\~", "\xA0"}, {"\\'41", "A"}};
    // The text of the recorder's runs, without their position letters.
    auto textOf = [](const std::string& log) {
        std::string text;
        for (size_t at = 0; at < log.size();) {
            size_t end = log.find(' ', at);
            if (end == std::string::npos) end = log.size();
            text += log.substr(at + 2, end - at - 2);
            at = end + 1;
        }
        return text;
    };
    for (const auto& kind : kinds) {
        for (size_t before = 0; before < 40; ++before) {
            const std::string a(before, 'a'), b(40 - before, 'b');
            TRDRTFReader reader;
            RtfRecorder recorder;
            recorder.Attach(reader);
            ASSERT_EQ(reader.ReadStream("{\\rtf1 " + a + kind.markup + b + "}"), TRDRTFStatus::Ok);
            ASSERT_EQ(textOf(recorder.log), a + kind.text + b) << recorder.log;
        }
    }
}

// Hostile input stays linear: every byte a lead byte, escapes without
// numbers or with huge counts, all in one long run.
TEST(RtfTextTest, HostileTextIsReadInOnePass) {
    std::string body;
    for (int i = 0; i < 20000; ++i)
        body += "\x81\\'81\\u\\u-\\uc-9 \\u-10179 x\\'c7 \\uc1 \\u-10179 ";
    const std::string input = "{\\rtf1{\\fonttbl{\\f0\\fcharset129 K;}}\\f0 " + body +
                              "\\uc2147483647 \\u955 " + body + "}";
    TRDRTFReader reader;
    size_t bytes = 0;
    reader.OnNewText = [&](TRDRTFReader&, std::string_view t, TRDRTFPosition) {
        bytes += t.size();
    };
    reader.UnmappableChar = &Tag;
    EXPECT_EQ(reader.ReadStream(input), TRDRTFStatus::Ok);
    EXPECT_GT(bytes, 0u);
}

}  // namespace
}  // namespace tovra
