// A .bbli's notes in its verses: what a footnote shows of a note, which
// marker takes which note, where the notes no marker takes go, and verses
// built to make the scans slow.
#include "engine/bible_notes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovra {
namespace {

// Each stored note is paired with what a footnote shows of it. Tags, comments and processing
// instructions are dropped, and white space runs collapse and are trimmed. Braces become
// parentheses. Known named and numeric references are decoded, with zero, surrogates and numbers
// past the Unicode range giving U+FFFD, while incomplete or unknown ones stay as written. Bytes
// are read as Windows-1252, and the text ends at the first NUL.
TEST(FootnoteText, IsTheNoteCleanedUp) {
    // The explicit lengths in the std::string cases keep the high bytes and the embedded NUL as
    // data; without the length 12, the string would already end at "before".
    const struct {
        std::string stored;
        std::u32string shown;
    } cases[] = {
        {"plain", U"plain"},
        {"<b>Heb.</b> <i>bereshit</i>", U"Heb. bereshit"},
        {"  runs \t of\r\n\r\n  white   space  ", U"runs of white space"},
        {"{braces} and }more{", U"(braces) and )more("},
        {"&amp; &lt;&gt; &eacute; &#955; &#x3BB; &#0; &#xD800; &#99999999;",
         U"& <> \u00E9 \u03BB \u03BB \uFFFD \uFFFD \uFFFD"},
        {"&bogus; &amp no &#; &#x;", U"&bogus; &amp no &#; &#x;"},
        {"a < b > c", U"a < b > c"},
        {"a <b c", U"a <b c"},  // no ">" after it: no tag
        {"x<br>y</p>", U"xy"},
        {"<!-- note --> text <?pi?>", U"text"},
        {std::string("\x93quoted\x94 \x80", 10), U"\u201Cquoted\u201D \u20AC"},
        {std::string("\x81", 1), U"\u0081"},  // undefined in Windows-1252: its C1 control
        {std::string("before\0after", 12), U"before"},
        {"<p> </p>", U""},
        {"", U""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(FootnoteText(c.stored), c.shown);
    }
}

// One note as TBibleNotes::Add takes it: the marker ID it belongs to and its stored text.
struct TNoteRow {
    const char* id;
    std::string note;
};

// A verse, the notes added for it, and the text Apply must leave. The kind is checked separately
// and must stay unchanged.
struct TApplyCase {
    const char* what;
    TEntryText verse;
    std::vector<TNoteRow> notes;  // of the verse 1 1 1
    std::string result;
};

TEST(BibleNotes, MarkersTakeTheirNotesAndNoNoteIsLost) {
    const TApplyCase cases[] = {
        {"a matched marker",
         {"In<not>a</not> the beginning.", TTextKind::Html},
         {{"a", "<b>Note</b> a"}},
         "In<not>Note a</not> the beginning."},
        {"a marker without a note keeps its ID",
         {"x<not>b</not>.", TTextKind::Html},
         {{"a", "A"}},
         "x<not>b</not>.<not>A</not>"},
        {"IDs ignore spaces around them, not letter case",
         {"x<not> a </not>y<NOT class=n>B</Not >.", TTextKind::Html},
         {{"A", "upper"}, {"a", "lower"}, {" B", "b"}},
         "x<not>lower</not>y<NOT class=n>b</Not >.<not>upper</not>"},
        {"markers of one ID take its notes in turn, then the first again",
         {"<not>d</not><not>d</not><not>d</not>", TTextKind::Html},
         {{"d", "one"}, {"d", "two"}},
         "<not>one</not><not>two</not><not>one</not>"},
        {"a note's text is written as HTML",
         {"x<not>a</not>", TTextKind::Html},
         {{"a", "1 < 2 &amp; &#955; \x93q\x94"}},
         "x<not>1 &lt; 2 &amp; &#955; \x93q\x94</not>"},
        {"notes no marker names go after the text, before trailing white space",
         {"Verse.\r\n  ", TTextKind::Html},
         {{"x", "first"}, {"y", "second"}},
         "Verse.<not>first</not><not>second</not>\r\n  "},
        {"a blank note keeps the ID and is not appended",
         {"x<not>e</not>", TTextKind::Html},
         {{"e", " <p> </p>"}, {"f", ""}},
         "x<not>e</not>"},
        {"a marker never closed takes nothing",
         {"x<not>a", TTextKind::Html},
         {{"a", "A"}},
         "x<not>a<not>A</not>"},
        {"<note> is no marker",
         {"x<note>a</note>", TTextKind::Html},
         {{"a", "A"}},
         "x<note>a</note><not>A</not>"},
        {"an RTF verse gets RTF markers",
         {"{\\rtf1 Verse.}\r\n", TTextKind::Rtf},
         {{"a", "C:\\ &#955; {x}"}},
         "{\\rtf1 Verse.}{\\cf6\\super C:\\'5c \\u955? (x)}\r\n"},
        {"a plain verse too, with no markers of its own",
         {"Plain <not>a</not>", TTextKind::Plain},
         {{"a", "A"}},
         "Plain <not>a</not>{\\cf6\\super A}"},
        {"a blank verse gets its notes", {"", TTextKind::Plain}, {{"a", "A"}}, "{\\cf6\\super A}"},
    };
    for (const TApplyCase& c : cases) {
        SCOPED_TRACE(c.what);
        TBibleNotes notes;
        // Every note here belongs to book 1, chapter 1, verse 1, the verse Apply is then called
        // for.
        for (const TNoteRow& row : c.notes) notes.Add(1, 1, 1, row.id, row.note);
        // Apply edits the verse in place, so a copy is passed and the case's own verse is kept for
        // the kind check.
        TEntryText verse = c.verse;
        notes.Apply(1, 1, 1, verse);
        EXPECT_EQ(verse.text, c.result);
        EXPECT_EQ(verse.kind, c.verse.kind);
    }
}

// Notes filed under verse 1 1 2, chapter 2 and book 2 must leave verse 1 1 1 untouched. Applying 1
// 2 1 then puts its single note in place of the ID.
TEST(BibleNotes, OnlyTheNotesOfTheVerseApply) {
    TBibleNotes notes;
    EXPECT_TRUE(notes.Empty());
    notes.Add(1, 1, 2, "a", "Genesis 1:2");
    notes.Add(1, 2, 1, "a", "Genesis 2:1");
    notes.Add(2, 1, 1, "a", "Exodus 1:1");
    EXPECT_FALSE(notes.Empty());
    TEntryText verse{"x<not>a</not>", TTextKind::Html};
    notes.Apply(1, 1, 1, verse);
    EXPECT_EQ(verse.text, "x<not>a</not>");
    notes.Apply(1, 2, 1, verse);
    EXPECT_EQ(verse.text, "x<not>Genesis 2:1</not>");
}

// Scans that never go back: many markers, many markers never closed, many
// "<" that start no tag, many notes of one ID.
TEST(BibleNotes, HostileVersesTakeLinearTime) {
    // 200000 is large enough that a scan returning over earlier text for each marker would take
    // around 4e10 steps, far beyond a test's run time.
    constexpr size_t kCount = 200000;
    TBibleNotes notes;
    for (size_t i = 0; i < kCount; ++i) notes.Add(1, 1, 1, "a", "n");
    std::string many;
    for (size_t i = 0; i < kCount; ++i) many += "<not>a</not>";
    TEntryText verse{many, TTextKind::Html};
    notes.Apply(1, 1, 1, verse);
    // Each of the 200000 markers takes the note n in place of a, one character for one, so the
    // size stays the same.
    EXPECT_EQ(verse.text.size(), many.size());

    TBibleNotes one;
    one.Add(1, 1, 1, "z", "Z");
    for (const std::string& hostile :
         {[] {
              std::string s;
              for (size_t i = 0; i < kCount; ++i) s += "<not>a";
              return s;
          }(),
          std::string(kCount, '<') + ">", "<not " + std::string(kCount, 'x')}) {
        TEntryText text{hostile, TTextKind::Html};
        one.Apply(1, 1, 1, text);
        EXPECT_EQ(text.text, hostile + "<not>Z</not>");
    }
    // A run of < that starts no tag is kept whole, so kCount of them plus the > give kCount + 1
    // characters. "<b" followed by the run never closes, so all kCount + 2 characters are kept.
    EXPECT_EQ(FootnoteText(std::string(kCount, '<') + ">").size(), kCount + 1);
    EXPECT_EQ(FootnoteText("<b" + std::string(kCount, '<')).size(), kCount + 2);
}

}  // namespace
}  // namespace tovra
