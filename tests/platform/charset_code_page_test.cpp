// Font charsets to code pages, and the code pages that \ansicpg and font
// charsets name, in both directions.
#include <gtest/gtest.h>

#include "platform/code_page.h"

namespace tovra {
namespace {

// Each pair is a font charset and the code page CharsetToCodePage must return for it. A result of
// 0 means the charset names no code page the converters handle, as for 1, 2, 99 and several Mac
// charsets.
TEST(RtfCodePageTest, CharsetsNameTheirWindowsCodePages) {
    const std::pair<int, int> cases[] = {
        {0, 1252},
        {1, 0},
        {2, 0},
        {77, 10000},
        {128, 932},
        {129, 949},
        {130, 1361},
        {134, 936},
        {136, 950},
        {161, 1253},
        {162, 1254},
        {163, 1258},
        {177, 1255},
        {178, 1256},
        {186, 1257},
        {204, 1251},
        {222, 874},
        {238, 1250},
        {255, 437},
        {99, 0},
        // Mac charsets; Greek (85) and the others iconv lacks name none.
        {78, 10001},
        {79, 10003},
        {80, 10008},
        {81, 10002},
        {83, 0},
        {85, 0},
        {87, 0},
        {88, 10029},
        {89, 10007}};
    // The charset is streamed into the failure message so that a failure names the row that broke,
    // since one loop checks every row.
    for (auto [charset, codePage] : cases)
        EXPECT_EQ(CharsetToCodePage(charset), codePage) << charset;
}

// The Mac code pages that decode like their Windows counterparts also count as double-byte. Code
// pages 0, 65001 (UTF-8) and the unknown 4242 do not.
TEST(RtfCodePageTest, DoubleByteCodePages) {
    for (int codePage : {932, 936, 949, 950, 1361, 10001, 10002, 10003, 10008})
        EXPECT_TRUE(IsDoubleByteCodePage(codePage)) << codePage;
    for (int codePage : {0, 1252, 1251, 10000, 10007, 10029, 65001, 4242})
        EXPECT_FALSE(IsDoubleByteCodePage(codePage)) << codePage;
}

// Each row must convert both ways: its bytes decode to its text, and that text encodes back to the
// same bytes. Code page 0 converts as 1252 does.
TEST(RtfCodePageTest, EveryNamedCodePageConvertsBothWays) {
    struct Case {
        int codePage;
        std::string bytes;
        std::u16string text;
    };
    const Case cases[] = {
        {874, "\xA1", u"\u0E01"},
        {1250, "\x8A", u"\u0160"},
        {1251, "\xC0", u"\u0410"},
        {1252, "\x80", u"\u20AC"},
        {1253, "\xC1", u"\u0391"},
        {1254, "\xD0", u"\u011E"},
        {1255, "\xE0", u"\u05D0"},
        {1256, "\xC7", u"\u0627"},
        {1257, "\xC0", u"\u0104"},
        {1258, "\xC3", u"\u0102"},
        {932, "\x82\xA0", u"\u3042"},
        {936, "\xC4\xE3", u"\u4F60"},
        {949, "\xB0\xA1", u"\uAC00"},
        {950, "\xA4\x40", u"\u4E00"},
        {10000, "\x80", u"\u00C4"},
        {0, "\x93", u"\u201C"},
        // The Mac double-byte code pages read as their Windows counterparts.
        {10001, "\x82\xA0", u"\u3042"},
        {10002, "\xA4\x40", u"\u4E00"},
        {10003, "\xB0\xA1", u"\uAC00"},
        {10008, "\xC4\xE3", u"\u4F60"},
        {10029, "\x84", u"\u0104"},
        {10007, "\x80", u"\u0410"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CodePageToUtf16(c.bytes, c.codePage), c.text) << c.codePage;
        EXPECT_EQ(Utf16ToCodePage(c.text, c.codePage), c.bytes) << c.codePage;
    }
    // What a code page cannot hold becomes "?".
    EXPECT_EQ(Utf16ToCodePage(u"a\u3042b", 1251), "a?b");
    // A double-byte code page can hold a character from another script, so the encoder writes that
    // character's two bytes rather than "?".
    EXPECT_EQ(Utf16ToCodePage(u"\u0410", 936), "\xA7\xA1");
    // A character with no mapping becomes a single "?" byte, even in a double-byte code page.
    EXPECT_EQ(Utf16ToCodePage(u"\u0E01", 932), "?");
}

}  // namespace
}  // namespace tovra
