/*
 * Tests TPcreRegEx: its replacement templates (numbered, braced and named group references,
 * escapes and letter-case operators), ReplaceAll and how it resumes after each replacement,
 * FirstMatch with group offsets, pattern errors, accessors and moving, long inputs, the work
 * limit, and the Windows-1252 character tables. Most template cases go through Replaced, which
 * builds a regex that carries the template and runs the in-place ReplaceAll on a copy of the
 * subject. The parameterised suites take one case struct per suite. Each instantiation names its
 * tests by case index.
 */
#include "engine/pcre_regex.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/pcre_char_tables.h"
#include "platform/error.h"

namespace tovra {
namespace {

// Builds a new regex for each call, so no limit flag or match state from an earlier case is
// carried over. ReplaceAll's return value is dropped, so callers can check only the resulting
// text.
std::string Replaced(const char* pattern, const std::string& subject,
                     const std::string& replacement, TPcreOptions options = 0) {
    // The third constructor argument is the replacement template that ReplaceAll expands at each
    // match.
    TPcreRegEx re(pattern, options, replacement);
    std::string text = subject;
    re.ReplaceAll(text);
    return text;
}

// Each pattern matches its whole subject, so the result is the expansion.
struct ExpansionCase {
    const char* pattern;
    std::string subject;
    std::string replacement;
    std::string expected;
};

// The fixture adds nothing; each test reads only its ExpansionCase parameter.
class TemplateExpansionTest : public testing::TestWithParam<ExpansionCase> {};

TEST_P(TemplateExpansionTest, ExpandsAsSpecified) {
    const ExpansionCase& c = GetParam();
    // The template is streamed into the failure message because the generated test names carry
    // only an index.
    EXPECT_EQ(Replaced(c.pattern, c.subject, c.replacement), c.expected)
        << "template " << c.replacement;
}

// kTwo has two groups, so "$12" cannot mean group 12 and is read as group 1 followed by a literal
// "2", giving "hello2". kTwelve has twelve one-letter groups, so "$12" is "l" but "$13" is group 1
// plus "3", giving "a3".
const char kTwo[] = R"((\w+) (\w+))";
const char kTwelve[] = "(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)(l)";

// Worked cases: "$01" reads its leading zero as part of the number and gives group 1. A braced
// number too large for any group, as in "${99999999999999999999}", inserts nothing and is not kept
// as text. An unknown name such as "${third}" inserts nothing. In "(a)|(b)" matched against "b",
// group 1 takes no part, so "[$1|$2]" gives "[|b]". "\{" stays as written, while the "${1}"
// between the two escaped braces still expands.
INSTANTIATE_TEST_SUITE_P(
    References, TemplateExpansionTest,
    testing::Values(
        ExpansionCase{kTwo, "hello world", "$2 $1", "world hello"},
        ExpansionCase{kTwo, "hello world", "${2}x${1}", "worldxhello"},
        ExpansionCase{kTwo, "hello world", R"(\2-\1)", "world-hello"},
        ExpansionCase{kTwo, "hello world", "<$0>", "<hello world>"},
        ExpansionCase{kTwo, "hello world", "[tovraUC${1}]", "[tovraUChello]"},
        ExpansionCase{kTwo, "hello world", R"(\{${1}\})", R"(\{hello\})"},
        // Two digits only when that group exists.
        ExpansionCase{kTwo, "hello world", "$12", "hello2"},
        ExpansionCase{kTwelve, "abcdefghijkl", "$12", "l"},
        ExpansionCase{kTwelve, "abcdefghijkl", "$13", "a3"},
        ExpansionCase{kTwelve, "abcdefghijkl", R"(\12)", "l"},
        ExpansionCase{kTwelve, "abcdefghijkl", "$01", "a"},
        ExpansionCase{kTwelve, "abcdefghijkl", "${12}${3}", "lc"},
        // Named groups.
        ExpansionCase{R"((?<first>\w+)-(?<second>\w+))", "ab-cd", "${second}+${first}", "cd+ab"},
        ExpansionCase{R"((?<first>\w+)-(?<second>\w+))", "ab-cd", "${third}|${2}", "|cd"},
        // Groups the pattern lacks or that took no part insert nothing.
        ExpansionCase{kTwo, "hello world", "[$3]", "[]"},
        ExpansionCase{kTwo, "hello world", "[${99}][${99999999999999999999}]", "[][]"},
        ExpansionCase{"(a)|(b)", "b", "[$1|$2]", "[|b]"}),
    [](const testing::TestParamInfo<ExpansionCase>& info) {
        // Index-based names are needed because gtest names allow only letters, digits and
        // underscores, and the templates hold "$", "{" and backslashes.
        return "Case" + std::to_string(info.index);
    });

// "$$" gives one "$" and "\\" gives one backslash; in either case the following digit stays
// literal. "\$1" gives "$1". "\n" and "\{" are not template escapes and pass through unchanged.
// References that cannot be read, such as "$x", "${}", the unclosed "${1" or the name "a-b", are
// copied verbatim, and the empty template gives an empty result.
INSTANTIATE_TEST_SUITE_P(Escapes, TemplateExpansionTest,
                         testing::Values(ExpansionCase{kTwo, "hello world", "$$1", "$1"},
                                         ExpansionCase{kTwo, "hello world", R"(\$1)", "$1"},
                                         ExpansionCase{kTwo, "hello world", R"(\\1)", R"(\1)"},
                                         ExpansionCase{kTwo, "hello world", R"(a\nb)", R"(a\nb)"},
                                         ExpansionCase{kTwo, "hello world", R"(\{\})", R"(\{\})"},
                                         ExpansionCase{kTwo, "hello world", "$x $ ${} ${1 ${a-b}",
                                                       "$x $ ${} ${1 ${a-b}"},
                                         // The last character is always literal.
                                         ExpansionCase{kTwo, "hello world", "a$", "a$"},
                                         ExpansionCase{kTwo, "hello world", R"(a\)", R"(a\)"},
                                         ExpansionCase{kTwo, "hello world", "$", "$"},
                                         ExpansionCase{kTwo, "hello world", R"(\)", R"(\)"},
                                         ExpansionCase{kTwo, "hello world", "x$1", "xhello"},
                                         ExpansionCase{kTwo, "hello world", "", ""}),
                         [](const testing::TestParamInfo<ExpansionCase>& info) {
                             // Same index naming as the References suite, since these templates
                             // also hold characters not allowed in test names.
                             return "Case" + std::to_string(info.index);
                         });

// "\U", "\L", "\F" and "\I" need a group number and then rewrite that group: all upper, all lower,
// first letter upper and the rest lower, or each word's first letter upper. With "\I", the letter
// after an apostrophe starts a new word ("o'neil" gives "O'Neil"), but a letter after a digit does
// not ("2nd" stays). Leading spaces are kept, and "\F" raises the first letter after them. Bytes
// above 0x7F follow the Windows-1252 case pairs, and the last byte of the byte-only case has no
// single-byte upper form, so it is kept.
INSTANTIATE_TEST_SUITE_P(
    LetterCase, TemplateExpansionTest,
    testing::Values(
        ExpansionCase{"(.+)", "\xE9LAN vital o'neil 2nd", R"(\U1)", "\xC9LAN VITAL O'NEIL 2ND"},
        ExpansionCase{"(.+)", "\xC9LAN Vital", R"(\L1)", "\xE9lan vital"},
        ExpansionCase{"(.+)", " \xE9LAN VITAL", R"(\F1)", " \xC9lan vital"},
        ExpansionCase{"(.+)", "\xE9LAN VITAL o'neil 2nd", R"(\I1)", "\xC9lan Vital O'Neil 2nd"},
        ExpansionCase{"(.+)", "\xFF\x9C\x9A\xDF", R"(\U1)", "\x9F\x8C\x8A\xDF"},
        ExpansionCase{"(a)(b)", "ab", R"(\U2\L1)", "Ba"},
        // Without a group number the letter stays with its backslash.
        ExpansionCase{"(a)", "a", R"(\Ux\U)", R"(\Ux\U)"},
        ExpansionCase{"(a)", "a", R"(\u1)", R"(\u1)"}),
    [](const testing::TestParamInfo<ExpansionCase>& info) {
        // Index naming again; the subjects hold raw bytes above 0x7F.
        return "Case" + std::to_string(info.index);
    });

struct ReplaceAllCase {
    const char* what;
    const char* pattern;
    TPcreOptions options;
    std::string replacement;
    std::string subject;
    std::string expected;
    // The return value both ReplaceAll forms are expected to give: true only when at least one
    // non-empty match was replaced.
    bool replaced;
};

class ReplaceAllTest : public testing::TestWithParam<ReplaceAllCase> {};

// Both forms run on the same case. The in-place form edits text, and the two-argument form reads
// the untouched subject and writes into out.
TEST_P(ReplaceAllTest, ReplacesAndResumesAfterTheReplacement) {
    const ReplaceAllCase& c = GetParam();
    TPcreRegEx re(c.pattern, c.options, c.replacement);
    std::string text = c.subject;
    EXPECT_EQ(re.ReplaceAll(text), c.replaced);
    EXPECT_EQ(text, c.expected);
    EXPECT_FALSE(re.LimitHit());
    // The "stale" prefill shows that the two-argument form replaces out's whole content, even in
    // the no-match cases where the expected text is just the subject.
    std::string out = "stale";
    EXPECT_EQ(re.ReplaceAll(c.subject, out), c.replaced);
    EXPECT_EQ(out, c.expected);
}

// Traces: "a" to "aa" on "aaa" gives six a's because the search resumes after each inserted "aa".
// In "aabb" the match "ab" at offset 1 becomes "a", and the "ab" this forms with the next "b" is
// not matched again, giving "aab". "b*" on "abbcb" replaces only "bb" and the final "b" and skips
// the empty matches, giving "a-c-". In "(?<=a)b" on "abbb", only the first "b" follows an "a" in
// the original text, so the inserted "a" does not make the second "b" match.
INSTANTIATE_TEST_SUITE_P(
    Table, ReplaceAllTest,
    testing::Values(
        ReplaceAllCase{"inserted text is not searched", "a", 0, "aa", "aaa", "aaaaaa", true},
        ReplaceAllCase{"a replacement does not join the text after it", "ab", 0, "a", "aabb", "aab",
                       true},
        ReplaceAllCase{"the text before is not searched again", "ba", 0, "b", "bbaa", "bba", true},
        ReplaceAllCase{"only empty matches: none", "x*", 0, "-", "abc", "abc", false},
        ReplaceAllCase{"empty places are skipped", "b*", 0, "-", "abbcb", "a-c-", true},
        ReplaceAllCase{"deleting matches", "<[^>]*>", 0, "", "a<b>c</b>", "ac", true},
        ReplaceAllCase{"adjacent matches", "ab", 0, "X", "ababab", "XXX", true},
        ReplaceAllCase{"no match", "q", 0, "X", "abc", "abc", false},
        ReplaceAllCase{"empty text", "a", 0, "X", "", "", false},
        ReplaceAllCase{"caseless accented letters", "\xC9", preCaseLess, "E", "\xE9t\xE9", "EtE",
                       true},
        ReplaceAllCase{"dot without single-line stops at line ends", "a.b", 0, "X", "a\nb a-b",
                       "a\nb X", true},
        ReplaceAllCase{"single-line dot takes line ends", "a.b", preSingleLine, "X", "a\nb a\rb",
                       "X X", true},
        ReplaceAllCase{"bytes above 0x7F and NUL are ordinary", "\xE9+", 0, "e",
                       std::string("\0\xE9\xE9\x01", 4), std::string("\0e\x01", 3), true},
        ReplaceAllCase{"a lookbehind sees the original text", "(?<=a)b", 0, "a", "abbb", "aabb",
                       true}),
    [](const testing::TestParamInfo<ReplaceAllCase>& info) {
        // Index naming, since the descriptions hold spaces and the subjects hold raw bytes.
        return "Case" + std::to_string(info.index);
    });

// In "abddxbcd" the first match is "bdd" at 1..4, with the end exclusive. Optional group 1 took no
// part, so GroupOffsets fails and Group gives "". Index 3, past GroupCount, and index -1 also
// fail.
TEST(PcreRegExTest, FirstMatchGivesGroupOffsets) {
    TPcreRegEx re("b(c)?(d+)");
    ASSERT_TRUE(re.FirstMatch("abddxbcd"));
    EXPECT_EQ(re.GroupCount(), 2);
    std::size_t start = 0, end = 0;
    ASSERT_TRUE(re.GroupOffsets(0, start, end));
    EXPECT_EQ(start, 1u);
    EXPECT_EQ(end, 4u);
    EXPECT_FALSE(re.GroupOffsets(1, start, end));  // took no part
    EXPECT_EQ(re.Group(2), "dd");
    EXPECT_EQ(re.Group(1), "");
    EXPECT_FALSE(re.GroupOffsets(3, start, end));
    EXPECT_FALSE(re.GroupOffsets(-1, start, end));

    // A failed FirstMatch clears the previous match: group 0 then has no offsets and reads as
    // empty.
    EXPECT_FALSE(re.FirstMatch("xyz"));
    EXPECT_FALSE(re.GroupOffsets(0, start, end));
    EXPECT_EQ(re.Group(0), "");
}

// FirstMatch passes over the empty matches of "x*" at offsets 0 and 1 and returns "xx" at offset
// 2. When every possible match is empty, as in "abc", it reports no match.
TEST(PcreRegExTest, FirstMatchSkipsEmptyMatches) {
    TPcreRegEx re("x*");
    ASSERT_TRUE(re.FirstMatch("abxxc"));
    EXPECT_EQ(re.Group(0), "xx");
    EXPECT_FALSE(re.FirstMatch("abc"));
}

// "ab(c" has an unclosed group, and the error text must carry offset 4, the end of the
// four-character pattern. A reversed class range such as "[z-a]" must also throw Error.
TEST(PcreRegExTest, InvalidPatternThrowsWithItsOffset) {
    try {
        TPcreRegEx re("ab(c");
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("offset 4"), std::string::npos) << e.what();
    }
    EXPECT_THROW(TPcreRegEx("[z-a]"), Error);
}

TEST(PcreRegExTest, PropertiesAndReplacementCanChange) {
    // preCaseLess lets "(o)" match "O" too, so both letters of "foO" become "0", giving "f00".
    TPcreRegEx re("(o)", preCaseLess | preSingleLine, "0");
    EXPECT_EQ(re.RegEx(), "(o)");
    EXPECT_EQ(re.Options(), preCaseLess | preSingleLine);
    EXPECT_EQ(re.Replacement(), "0");
    std::string text = "foO";
    re.ReplaceAll(text);
    EXPECT_EQ(text, "f00");
    // The new template keeps each captured letter as matched, giving "f<o><O>".
    re.SetReplacement("<$1>");
    text = "foO";
    re.ReplaceAll(text);
    EXPECT_EQ(text, "f<o><O>");
    // The moved-to object must keep both the pattern and the current template.
    TPcreRegEx moved = std::move(re);
    text = "o";
    EXPECT_TRUE(moved.ReplaceAll(text));
    EXPECT_EQ(text, "<o>");
}

// Matches longer than the search window, and matches across its edges, come
// out as an unbounded search gives them.
TEST(PcreRegExTest, LongMatchesAndMatchesAcrossWindowEdges) {
    // A single 100000-character group must be captured whole, not cut at a window boundary.
    const std::string longWord(100000, 'a');
    EXPECT_EQ(Replaced(R"(\{([^}]+)\})", "x{" + longWord + "}y", "[$1]"), "x[" + longWord + "]y");

    std::string text, expected;
    // 3000 braced words of lengths 1 to 37 put match starts and ends at many different offsets
    // relative to any window.
    for (int i = 0; i < 3000; ++i) {
        const std::string word(static_cast<std::size_t>(i % 37 + 1),
                               static_cast<char>('a' + i % 26));
        text += "{" + word + "} ";
        expected += "[" + word + "] ";
    }
    EXPECT_EQ(Replaced(R"(\{([^}]+)\})", text, "[$1]"), expected);

    // The lazy ".*?" stops at the first "</B>", and preSingleLine lets it cross the newline. Group
    // 1 is therefore 5000 x's plus "\n", not text up to the later "z</B>".
    TPcreRegEx body("<B>(.*?)</B>", preSingleLine);
    const std::string page =
        std::string(700, '-') + "<B>" + std::string(5000, 'x') + "\n</B><B>z</B>";
    ASSERT_TRUE(body.FirstMatch(page));
    EXPECT_EQ(body.Group(1), std::string(5000, 'x') + "\n");
}

// Matches placed at every offset around the search window's size, and
// matches that begin inside the scan of a failed long attempt, are all found.
TEST(PcreRegExTest, MatchesAtEveryOffsetAroundTheWindowEdge) {
    // Each offset uses a fresh regex through Replaced, and the streamed offset names the first
    // failing case.
    for (std::size_t at = 0; at < 1600; ++at) {
        const std::string text = std::string(at, '-') + "{x}" + std::string(300, '-');
        ASSERT_EQ(Replaced(R"(\{([^}]+)\})", text, "[$1]"),
                  std::string(at, '-') + "[x]" + std::string(300, '-'))
            << "match at " << at;
    }
    // "a" starts an attempt that scans to the end and fails (no "b"); the "c"
    // inside that scan must still be found, wherever the windows fall.
    for (std::size_t at = 0; at < 1200; at += 7) {
        // For each start offset, gaps of 1 to 700 put the "c" inside the failed "a.*b" scan at
        // varied distances. Only that byte is expected to change to "C".
        for (std::size_t gap : {1u, 100u, 400u, 700u}) {
            const std::string text =
                std::string(at, '-') + "a" + std::string(gap, '-') + "c" + std::string(3000, '-');
            std::string expected = text;
            expected[at + 1 + gap] = 'C';
            ASSERT_EQ(Replaced("a.*b|c", text, "C"), expected) << at << " " << gap;
        }
    }
}

// A hostile text that makes every start position scan to the end of the text
// runs into the work limit; the text is left exactly as it was.
TEST(PcreRegExTest, HostileTextHitsTheLimitAndStaysUnchanged) {
    // 200000 copies of "{\i a" followed by "]x}": in every attempt the group runs on over later
    // "{" and backslashes to the final "]", and then fails at "x", so the work grows with the
    // square of the length.
    std::string hostile;
    for (int i = 0; i < 200000; ++i) hostile += "{\\i a";
    hostile += "]x}";
    TPcreRegEx re(R"(\{(?:\\[^\\{}]*)?\\i ?\[?([^}\]]+)\]?\})", preCaseLess, "[$1]");
    std::string text = hostile;
    // On the limit, ReplaceAll returns false and leaves no partial replacements; FirstMatch
    // reports the same limit.
    EXPECT_FALSE(re.ReplaceAll(text));
    EXPECT_TRUE(re.LimitHit());
    EXPECT_EQ(text, hostile);
    EXPECT_FALSE(re.FirstMatch(hostile));
    EXPECT_TRUE(re.LimitHit());

    // The object stays usable, and a limit hit is not sticky.
    text = "{\\i ok}";
    // A normal input after a limit hit succeeds and clears LimitHit, so the flag reflects only the
    // latest call.
    EXPECT_TRUE(re.ReplaceAll(text));
    EXPECT_FALSE(re.LimitHit());
    EXPECT_EQ(text, "[ok]");
}

// Backtracking through nested groups is counted by PCRE2's match limit.
TEST(PcreRegExTest, CatastrophicBacktrackingHitsTheMatchLimit) {
    // Because of the final "!", the anchored "$" fails, and the engine tries every way of
    // splitting 40 a's into runs of one and two before giving up.
    const std::string hostile = std::string(40, 'a') + "!";
    TPcreRegEx re("^(a|aa)+$", 0, "x");
    std::string text = hostile;
    EXPECT_FALSE(re.ReplaceAll(text));
    EXPECT_TRUE(re.LimitHit());
    EXPECT_EQ(text, hostile);
}

// The Windows-1252 classes of platform/ansi_char_tables reach PCRE2 as its
// character tables.
struct PcreClassCase {
    const char* pattern;
    TPcreOptions options;
    std::string subject;
    bool matches;
};

TEST(AnsiPcreTablesTest, CaselessMatchingAndClassesFollowWindows1252) {
    // A null table pointer stops the test here, since every case below depends on those tables.
    ASSERT_NE(AnsiPcreTables(), nullptr) << "the installed PCRE2 table layout was not recognised";
    // \d takes only ASCII digits, and \s leaves out the byte marked no-break space. \w and the
    // POSIX letter classes take the letters above 0x7F. A caseless ASCII range still matches
    // capitals. Caseless matching is byte for byte, so one byte never matches a two-letter
    // sequence.
    const PcreClassCase cases[] = {
        {"\xC9t\xC9", preCaseLess, "\xE9t\xE9", true},  // ÉtÉ ~ été
        {"\xE9", preCaseLess, "\xC9", true},
        {"\xE9", 0, "\xC9", false},
        {"\x9A", preCaseLess, "\x8A", true},  // š ~ Š
        {"\xFF", preCaseLess, "\x9F", true},  // ÿ ~ Ÿ
        {"\x9C", preCaseLess, "\x8C", true},  // œ ~ Œ
        {"\xDF", preCaseLess, "SS", false},
        {"^\\d$", 0, "5", true},
        {"^\\d$", 0, "\xB2", false},  // ²
        {"^\\s$", 0, "\t", true},
        {"^\\s$", 0, "\xA0", false},  // no-break space
        {"^\\S$", 0, "\xA0", true},
        {"^\\w+$", 0, "\xE9t\xE9\x9A\x9F_1", true},
        {"^\\w$", 0, "\xD7", false},  // ×
        {"^[[:upper:]]+$", 0, "\xC9\x8A\x9F", true},
        {"^[[:lower:]]+$", 0, "\xE9\x9A\xFF\xDF", true},
        {"^[[:alpha:]]$", 0, "\x80", false},  // €
        {"^[[:punct:]]$", 0, "\x97", true},   // —
        {"^[a-z]+$", preCaseLess, "ABC", true},
        {"^\\W$", 0, "\x81", true},
    };
    // Each pattern is compiled with its own options, and FirstMatch's result must equal the
    // expected match flag.
    for (const PcreClassCase& c : cases) {
        TPcreRegEx re(c.pattern, c.options);
        EXPECT_EQ(re.FirstMatch(c.subject), c.matches) << c.pattern << " on " << c.subject;
    }
}

}  // namespace
}  // namespace tovra
