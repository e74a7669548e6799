// Hostile HTML: nesting far beyond any limit, runaway tags, quotes and
// references, huge entries. Each must translate in linear time into a
// document whose groups stay shallow and balanced, that the RTF reader
// reads to its end, and that keeps every character of text.
#include <gtest/gtest.h>

#include <string>

#include "richtext/loading/html_to_rtf.h"
#include "support/rtf_loading.h"

namespace tovra {
namespace {

struct TShape {
    size_t maxDepth = 0;
    bool balanced = true;
};

// Groups of the translated RTF: its braces are all markup, as text braces
// are written as hexadecimal escapes.
TShape ShapeOf(std::string_view rtf) {
    TShape shape;
    size_t depth = 0;
    for (const char c : rtf) {
        if (c == '{') shape.maxDepth = std::max(shape.maxDepth, ++depth);
        if (c == '}') {
            if (depth == 0)
                shape.balanced = false;
            else
                --depth;
        }
    }
    shape.balanced = shape.balanced && depth == 0;
    return shape;
}

// Translates and loads `html` as the conversion does; returns the RTF.
std::string TranslateAndLoad(const std::string& html) {
    std::string rtf;
    HtmlToRtf(html, rtf);
    const TShape shape = ShapeOf(rtf);
    EXPECT_TRUE(shape.balanced);
    // The header's two tables and the groups of at most six tags.
    EXPECT_LE(shape.maxDepth, 8u);
    test_support::LoadedDoc loaded;
    EXPECT_EQ(loaded.Load(rtf), TRDRTFLoadResult::Ok) << "the RTF reader stopped early";
    return rtf;
}

size_t Count(std::string_view text, std::string_view part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string_view::npos;
         at = text.find(part, at + part.size()))
        ++n;
    return n;
}

std::string Repeat(std::string_view part, size_t times) {
    std::string s;
    s.reserve(part.size() * times);
    for (size_t i = 0; i < times; ++i) s += part;
    return s;
}

TEST(HtmlToRtfRobustnessTest, DeepNestingKeepsTheGroupsShallow) {
    // A hundred thousand tags deep, every level changing the formatting.
    const std::string open = Repeat("<red>q<blu>y<sup>z<sub>w", 25000);
    const std::string rtf =
        TranslateAndLoad(open + "end" + Repeat("</sub></sup></blu></red>", 25000));
    EXPECT_EQ(Count(rtf, "end"), 1u);
    EXPECT_EQ(Count(rtf, "q"), 25000u);
    // Misnested the other way round.
    TranslateAndLoad(open + Repeat("</red>a</blu>b</sup>c</sub>d", 25000));
}

TEST(HtmlToRtfRobustnessTest, TagsDeeperThanTheLimitKeepTheirTextAndLoseTheirFormatting) {
    std::string rtf;
    HtmlToRtf(Repeat("<i>", kMaxHtmlNesting) + "<b>x</b>", rtf);
    EXPECT_NE(rtf.find("{\\i x}"), std::string::npos);
    HtmlToRtf(Repeat("<i>", kMaxHtmlNesting - 1) + "<b>x</b>", rtf);
    EXPECT_NE(rtf.find("{\\i {\\b x}}"), std::string::npos);
    // Closing the tags makes room again.
    HtmlToRtf(Repeat("<i>", kMaxHtmlNesting) + Repeat("</i>", kMaxHtmlNesting) + "<b>x</b>", rtf);
    EXPECT_NE(rtf.find("{\\b x}"), std::string::npos);
}

TEST(HtmlToRtfRobustnessTest, RunawayMarkupKeepsItsText) {
    const size_t n = 200000;
    struct Case {
        const char* name;
        std::string html;
        size_t count;  // of "q" in the RTF
    } cases[] = {
        {"less-than signs", Repeat("<q", n), n},
        {"less-than signs and one greater-than sign", Repeat("<q", n) + ">q", 1},
        {"an opening quote in every tag", Repeat("<a b=\"q>", n), 0},
        {"quotes that never close", Repeat("<a b='q", n) + ">", 0},
        {"comments that never close", Repeat("<!--q", n), n},
        {"elements dropped with content that never ends", Repeat("<script>q", n), n},
        {"end tags without a start", Repeat("</b>q", n), n},
        {"references without an end", Repeat("&#1q&amp", n), n},
        {"a reference of a million digits", "&#" + std::string(1000000, '9') + ";q", 1},
        {"rows of seventy cells", Repeat("<tr>" + Repeat("<td>q", 70), n / 70), n / 70 * 70},
        {"tables in tables", Repeat("<table><td>q", n), n},
        {"list items", Repeat("<ol><li>q", n), n},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string rtf = TranslateAndLoad(c.html);
        EXPECT_EQ(Count(rtf, "q"), c.count);
    }
}

TEST(HtmlToRtfRobustnessTest, ARowHoldsAtMostSixtyThreeCells) {
    const std::string rtf =
        TranslateAndLoad("<table><tr>" + Repeat("<td>q</td>", 70) + "</tr></table>");
    EXPECT_EQ(Count(rtf, "\\cellx"), 63u);
    EXPECT_EQ(Count(rtf, "\\cell "), 63u);
    EXPECT_EQ(Count(rtf, "q"), 70u);  // the cells past the 63rd are paragraphs of the last
}

TEST(HtmlToRtfRobustnessTest, FiftyMegabytesOfMarkupTranslate) {
    const std::string unit =
        "<p><b>Word</b> <grk>&#955;&#972;&#947;&#959;&#962;</grk><num>G3056</num> <font "
        "color=#123456>x</font>"
        "<not>a</not> &amp; <i>more <u>text</u></i><br><table><tr><td>c</td></tr></table></p>";
    const std::string html = Repeat(unit, 50 * 1000 * 1000 / unit.size());
    std::string rtf;
    EXPECT_TRUE(HtmlToRtf(html, rtf));
    const TShape shape = ShapeOf(rtf);
    EXPECT_TRUE(shape.balanced);
    EXPECT_LE(shape.maxDepth, 8u);
    EXPECT_EQ(Count(rtf, "Word"), html.size() / unit.size());
}

}  // namespace
}  // namespace tovra
