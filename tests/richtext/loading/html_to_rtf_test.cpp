/*
 * Tests HtmlToRtf, which translates an HTML fragment into a complete RTF document, and the
 * functions that build a header and append bodies with a shared colour list. Body checks and
 * strips the header, which must list the first few of the sixteen standard colours, so most cases
 * compare only the translated body. Other tests check the whole output, how the colour table ends
 * and what extra colours it holds, and which inputs count as having no visible text.
 */
#include "richtext/loading/html_to_rtf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovra {
namespace {

// Everything up to the colour table's entries; the font table holds Arial as font 0.
constexpr std::string_view kHeaderStart =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl;";
// e-Sword's sixteen colours.
const std::vector<std::string> kColours = {
    "\\red0\\green0\\blue0;",      "\\red0\\green0\\blue255;",     "\\red0\\green255\\blue255;",
    "\\red0\\green255\\blue0;",    "\\red255\\green0\\blue255;",   "\\red255\\green0\\blue0;",
    "\\red255\\green255\\blue0;",  "\\red255\\green255\\blue255;", "\\red0\\green0\\blue128;",
    "\\red0\\green128\\blue128;",  "\\red0\\green128\\blue0;",     "\\red128\\green0\\blue128;",
    "\\red128\\green0\\blue0;",    "\\red128\\green128\\blue0;",   "\\red128\\green128\\blue128;",
    "\\red192\\green192\\blue192;"};

// The header with the first `colours` of the sixteen and the further ones.
std::string Header(size_t colours, const std::string& further = "") {
    std::string header(kHeaderStart);
    // The table starts with an empty ";" entry 0, so \cf6 names the sixth colour listed after it.
    for (size_t i = 0; i < colours; ++i) header += kColours[i];
    return header + further + "}\\fs20 ";
}

// The body of the document HtmlToRtf writes: between the header and the
// closing brace. The header must be one of those above.
std::string Body(std::string_view html, bool* visible = nullptr) {
    std::string rtf;
    const bool text = HtmlToRtf(html, rtf);
    if (visible) *visible = text;
    // The header ends at "}\\fs20 ", seven characters long, after the colour table.
    const size_t end = rtf.find("}\\fs20 ") + 7;
    bool known = false;
    // Any of the 17 headers with 0 to 16 standard colours is accepted, since the table ends with
    // the last colour used.
    for (size_t colours = 0; colours <= kColours.size(); ++colours)
        known = known || rtf.substr(0, end) == Header(colours);
    EXPECT_TRUE(known) << rtf.substr(0, end);
    EXPECT_EQ(rtf.back(), '}');
    // Drops the header and the document's closing brace.
    return rtf.substr(end, rtf.size() - end - 1);
}

struct TCase {
    const char* name;
    std::string html;
    std::string body;
};

// Lets gtest print a case by its name rather than its bytes.
void PrintTo(const TCase& c, std::ostream* os) { *os << c.name; }

class HtmlToRtfTest : public ::testing::TestWithParam<TCase> {};

TEST_P(HtmlToRtfTest, BodyIsTheRtfOfTheSameContent) {
    bool visible = false;
    EXPECT_EQ(Body(GetParam().html, &visible), GetParam().body);
    // Every case here has visible text, so HtmlToRtf returns true.
    EXPECT_TRUE(visible);
}

INSTANTIATE_TEST_SUITE_P(
    Tags, HtmlToRtfTest,
    ::testing::Values(
        TCase{"Text", "plain words", "plain words"},
        TCase{"RtfMarkupIsEscaped", "a\\b{c}", "a\\'5cb\\'7bc\\'7d"},
        TCase{"AnsiBytesStay", "caf\xE9 \x93q\x94", "caf\xE9 \x93q\x94"},
        TCase{"NamedReferences", "&lt;&gt;&amp;&quot;&eacute;&nbsp;&Alpha;&hellip;",
              "<>&\"\xE9\xA0\\u913?\x85"},
        TCase{"NumericReferences", "&#233;&#xE9;&#X3B1;&#8212;&#x1D11E;&#65;",
              "\xE9\xE9\\u945?\x97\\u119070?A"},
        TCase{"BadCodePointsAreTheReplacementCharacter",
              "&#0;&#xD800;&#xDFFF;&#1114112;&#99999999999999999999;",
              "\\u65533?\\u65533?\\u65533?\\u65533?\\u65533?"},
        TCase{"WhatIsNoReferenceStaysAsWritten", "&bogus; &amp &#; &#x; &#12 & x &Amp;",
              "&bogus; &amp &#; &#x; &#12 & x &Amp;"},
        TCase{"WhiteSpaceIsOneSpace", "  a \t\r\n b&#32;&#10;c  ", "a b c"},
        TCase{"BoldItalicUnderline", "<b>a</b> <STRONG>b</STRONG> <i>c</i> <em>d</em> <u>e</u>",
              "{\\b a} {\\b b} {\\i c} {\\i d} {\\ul e}"},
        TCase{"Scripts", "x<sup>1</sup><sub>2</sub>", "x{\\super 1}{\\sub 2}"},
        TCase{"LineBreaks", "a<br>b<br/>c<BR />d</br>e", "a\\line b\\line c\\line d\\line e"},
        TCase{"SpacesAroundALineBreakGo", "a <br> b", "a\\line b"},
        TCase{"BlocksAreParagraphs",
              "<p>a</p><div>b</div><blockquote>c</blockquote>d<hr>e<p></p><p>f",
              "a\\par b\\par c\\par d\\par e\\par f"},
        TCase{"NoBreakBeforeTheFirstOrAfterTheLastText", " <p> <p> a </p> </div> ", "a"},
        TCase{"Headings", "<h1>1</h1><h2>2</h2><h3>3</h3><h4>4</h4><h5>5</h5><h6>6</h6>",
              "{\\b\\fs32 1}\\par {\\b\\fs28 2}\\par {\\b\\fs24 3}\\par {\\b\\fs22 4}\\par "
              "{\\b\\fs20 5}\\par "
              "{\\b\\fs20 6}"},
        TCase{"Lists", "<ul><li>a</li><li>b</li></ul><ol><li>c<li>d</ol>",
              "\\'95 a\\par \\'95 b\\par 1. c\\par 2. d"},
        TCase{"NestedListsNumberApart",
              "<ol><li>a<ol><li>b</li><li>c</li></ol></li><li>d</li></ol><li>e",
              "1. a\\par 1. b\\par 2. c\\par 2. d\\par \\'95 e"},
        TCase{"SpaceAfterAMarkerGoes", "<ul><li>  a</li></ul>", "\\'95 a"},
        TCase{"EswordTags", "<red>a</red><blu>b</blu><num>G1</num><not>n</not>",
              "{\\cf6 a}{\\cf2 b}{\\cf11 G1}{\\cf6\\super n}"},
        TCase{"TagsWithoutFormatting",
              "<grk>a</grk><heb>b</heb><tvm>c</tvm><ref>d</ref><a href=x>e</a><span>f</span>",
              "abcdef"},
        TCase{"NoteMarkerKeepsItsOwnGroup", "<b>x<not>1</not></b><sup><not>2</not></sup>",
              "{\\b x{\\cf6\\super 1}}{\\super {\\cf6\\super 2}}"},
        TCase{"FontColours",
              "<font color=navy>a</font><font color=\"#F00\">b</font><font color='#800000' "
              "face=Arial size=7>c</font>",
              "{\\cf9 a}{\\cf6 b}{\\cf13 c}"},
        TCase{"FontWithoutAColourHasNoGroup",
              "<font face=Arial>a</font><font color=\"#12\">b</font><font "
              "color=rgb(1,2,3)>c</font><font "
              "color=FF0000>d</font>",
              "abcd"},
        TCase{"NestedGroupsWhereTheFormattingChanges", "x<b>y<i>z</i>w</b>v", "x{\\b y{\\i z}w}v"},
        TCase{"RepeatedFormattingHasNoGroup",
              "<b>a<b>b</b>c<strong>d</strong></b><red>e<red>f</red></red>",
              "{\\b abcd}{\\cf6 ef}"},
        TCase{"MisnestedTagsCloseWhereTheyEnd", "<b>x<i>y</b>z</i>", "{\\b x{\\i y}}{\\i z}"},
        TCase{"AnInnerColourReplacesAnOuterOne", "<red>a<blu>b</blu>c</red>",
              "{\\cf6 a}{\\cf2 b}{\\cf6 c}"},
        TCase{"ASpaceKeepsTheFormattingBeforeIt", "<b>a </b>b <i>c</i> <u>d</u>e",
              "{\\b a }b {\\i c} {\\ul d}e"},
        TCase{"StrayAndUnclosedTags", "</b>a<b>b<i>c", "a{\\b b{\\i c}}"},
        TCase{"Table",
              "<table><tr><th>a</th><td>b</td></tr><tr><td>c</td><td></td><td>d</td></tr></table>",
              "\\trowd\\cellx4500\\cellx9000\\intbl a\\cell b\\cell \\row "
              "\\trowd\\cellx3000\\cellx6000\\cellx9000\\intbl c\\cell \\cell d\\cell \\row "},
        TCase{"TextAroundATable", "x<table><td>a</td></table>y",
              "x\\par \\trowd\\cellx9000\\intbl a\\cell \\row \\pard y"},
        TCase{"ParagraphsAndFormattingInACell",
              "<table><td><p>a</p><p><b>b</b></p></td><td><i>c</i></td></table>",
              "\\trowd\\cellx4500\\cellx9000\\intbl a\\par {\\b b}\\cell {\\i c}\\cell \\row "},
        TCase{"TextOutsideCellsTakesACell", "<table><tr>a<td>b</td></tr>c</table>",
              "\\trowd\\cellx4500\\cellx9000\\intbl a\\cell b\\cell \\row "
              "\\trowd\\cellx9000\\intbl c\\cell \\row "},
        TCase{"ATableInACellIsParagraphs",
              "<table><td>a<table><tr><td>b</td><td>c</td></tr></table>d</td><td>e</td></table>",
              "\\trowd\\cellx4500\\cellx9000\\intbl a\\par b\\par c\\par d\\cell e\\cell \\row "},
        TCase{"CellsOutsideATableAreBlocks", "<td>a</td><td>b</td><tr>c", "a\\par b\\par c"},
        TCase{"DroppedWithTheirContent",
              "<!DOCTYPE html><head><title>t</title></head>a<!-- <b>x</b> -->b<!---->c<img "
              "src=a.png>d"
              "<script>if (a<b) x();</script>e<STYLE>p{}</STYLE>f<?xml version=1?>g",
              "abcdefg"},
        TCase{"ElementsWithoutAnEndKeepTheTextAfterThem", "<script>a<title>b", "ab"},
        TCase{"UnknownTagsGoTheirTextStays",
              "<TESTING>a</TESTING> <empty> <fontG299 <D>b<var>c</var><pf0>", "a bc"},
        TCase{"InlineDivsAreNoBlocks",
              "<div style=\"display:inline\">a</div><div style='color:red; DISPLAY : Inline-Block "
              "!important'>b"
              "</div><div style=\"display:block\">c</div>d",
              "ab\\par c\\par d"},
        TCase{"ALessThanSignThatStartsNoTag", "a < b, a<1, </>, x<y", "a < b, a<1, </>, x<y"},
        TCase{"QuotedValuesMayHoldGreaterThanSigns",
              "<span title=\"a>b\">c</span><a title='d>e'>f</a>", "cf"},
        TCase{"AnUnclosedQuoteEndsTheTagAtItsFirstGreaterThanSign", "<font color=\"red>x</font>y",
              "xy"},
        TCase{"AttributesWithoutValuesOrQuotes", "<font\ncolor = red\tface>a</font>", "{\\cf6 a}"}),
    [](const ::testing::TestParamInfo<TCase>& info) { return std::string(info.param.name); });

TEST(HtmlToRtfTest, TheColourTableEndsWithTheLastColourUsed) {
    struct Case {
        std::string html;
        std::string rtf;
    } cases[] = {
        {"<b>x</b>", Header(0) + "{\\b x}}"},
        {"<blu>x</blu>", Header(2) + "{\\cf2 x}}"},
        {"<num>1</num><not>a</not>", Header(11) + "{\\cf11 1}{\\cf6\\super a}}"},
        {"<font color=silver>x</font>", Header(16) + "{\\cf16 x}}"},
        // Colours beyond the sixteen follow them in the order of first use.
        {"<font color=#123456>a</font><font color=#654321>b</font><font "
         "color=#123456>c</font><font "
         "color=aqua>d</font>",
         Header(16, "\\red18\\green52\\blue86;\\red101\\green67\\blue33;") +
             "{\\cf17 a}{\\cf18 b}{\\cf17 c}{\\cf3 d}}"},
        // A colour overridden before any text needs no entry.
        {"<font color=silver><red>x</red></font>", Header(6) + "{\\cf6 x}}"},
    };
    // <blu> as \cf2 needs two standard entries and silver as \cf16 all sixteen; other colours
    // follow as 17, 18 in order of first use, so #123456 is \red18\green52\blue86 and its second
    // use reuses \cf17.
    for (const Case& c : cases) {
        std::string rtf;
        HtmlToRtf(c.html, rtf);
        EXPECT_EQ(rtf, c.rtf) << c.html;
    }
}

TEST(HtmlToRtfTest, TextsWithoutVisibleCharactersAreBlank) {
    // Whitespace, empty markup, dropped content and a lone control byte all count as blank.
    for (const char* html : {"", " \r\n ", "<empty>", "<p> </p>", "<br><br>", "<ul><li> </li></ul>",
                             "<table><tr><td> </td></tr></table>", "&#32;&#9;", "<b><i> </i></b>",
                             "<!-- x -->", "<script>text</script>", "\x01"}) {
        SCOPED_TRACE(html);
        bool visible = true;
        Body(html, &visible);
        EXPECT_FALSE(visible);
        EXPECT_FALSE(HtmlHasVisibleText(html));
    }
    // A lone "<" and an unknown reference stay as text, so they count as visible, as does a
    // no-break space.
    for (const char* html : {"x", "&nbsp;", "<p>&#233;</p>", "<b>.</b>", "<", "&bogus;"}) {
        SCOPED_TRACE(html);
        EXPECT_TRUE(HtmlHasVisibleText(html));
    }
}

TEST(HtmlToRtfTest, BodiesAppendedOneAfterAnotherShareTheirColours) {
    // Shared across calls, so a colour keeps its index in every body appended.
    THtmlColours colours;
    std::string rtf = "x";
    EXPECT_TRUE(AppendHtmlRtfBody("<font color=#010203>a</font>", colours, rtf));
    EXPECT_TRUE(AppendHtmlRtfBody("<font color=#040506>b</font><font color=#010203>c</font>",
                                  colours, rtf));
    // Both bodies follow the existing "x", and #010203 keeps \cf17 in the second.
    EXPECT_EQ(rtf, "x{\\cf17 a}{\\cf18 b}{\\cf17 c}");
    // A body without visible text adds nothing, not even its colours.
    EXPECT_FALSE(AppendHtmlRtfBody("<font color=#070809> </font>", colours, rtf));
    EXPECT_EQ(rtf, "x{\\cf17 a}{\\cf18 b}{\\cf17 c}");
    ASSERT_EQ(colours.size(), 2u);
    // Stored with red in the low byte: #010203 becomes 0x030201.
    EXPECT_EQ(colours[0], 0x030201u);

    // The header of bodies holds the sixteen colours whatever they use.
    std::string header;
    // The extra colours follow the sixteen in list order; an empty list gives just the sixteen.
    AppendHtmlRtfHeader(colours, header);
    EXPECT_EQ(header, Header(16, "\\red1\\green2\\blue3;\\red4\\green5\\blue6;"));
    header.clear();
    AppendHtmlRtfHeader({}, header);
    EXPECT_EQ(header, Header(16));
}

TEST(HtmlToRtfTest, TheOutputBufferIsOverwritten) {
    std::string rtf = "left over";
    // The result is the header with no colours, "a" and the closing brace, with nothing left of
    // "left over".
    HtmlToRtf("a", rtf);
    EXPECT_EQ(rtf, Header(0) + "a}");
}

}  // namespace
}  // namespace tovra
