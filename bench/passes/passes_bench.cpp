// passes_bench: throughput of each text pass, in MB/s, over generated texts
// like those of e-Sword modules, and the time of the Bible sequence (marking,
// italic groups, footnote markers, unmarking) over 31,102 verses.
//
// Each pass runs over two corpora: one where it finds matches, and one built
// from the same material with the pass's groups taken out (the common case of
// most entries). Every figure is the best of several runs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/text_passes.h"

using namespace tovra;

namespace {

constexpr int kVerses = 31102;

const char* const kWords[] = {
    "And",  "God",   "said", "Let",  "there",     "be",      "light",    "and",        "there",
    "was",  "light", "in",   "the",  "beginning", "created", "heaven",   "earth",      "waters",
    "upon", "face",  "of",   "deep", "Spirit",    "moved",   "darkness", "\xE9l\xE8ve"};

// Joins `count` words drawn from kWords by `random() % size` with single spaces between them, so
// there is no leading or trailing blank, and a count of 0 gives an empty string.
std::string Words(std::mt19937& random, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        if (i) out += ' ';
        out += kWords[random() % std::size(kWords)];
    }
    return out;
}

// A verse as a Bible module stores it: RTF fragments with italic groups,
// footnote markers, colour groups and Unicode escapes.
std::string Verse(std::mt19937& random, bool withGroups) {
    // Opening run of 6 to 15 words, since `random() % 10` adds 0 to 9 to the base of 6.
    std::string v = Words(random, 6 + static_cast<int>(random() % 10));
    if (withGroups) {
        // Each group is decided by its own draw, so a verse can get several groups or none. For
        // example, one verse in three gets an italic group on average, and one in four gets a
        // superscript.
        if (random() % 3 == 0)
            v += " {\\i " + Words(random, 1 + static_cast<int>(random() % 3)) + "}";
        if (random() % 5 == 0) v += " {\\cf15\\i " + Words(random, 1) + "}";
        if (random() % 4 == 0) v += "{\\cf6\\super " + std::to_string(random() % 30) + "}";
        if (random() % 6 == 0) v += " {\\cf11 " + Words(random, 2) + "}";
        if (random() % 4 == 0) v += " \\u8212? ";
    } else {
        if (random() % 3 == 0) v += " {\\b " + Words(random, 2) + "}";
        if (random() % 4 == 0) v += "{\\cf2 " + Words(random, 1) + "}";
    }
    // Closing run of 4 to 11 words with a full stop, added in both corpora.
    v += " " + Words(random, 4 + static_cast<int>(random() % 8)) + ".";
    return v;
}

// An HTML page as the writer produces it for a dictionary entry.
std::string Page(std::mt19937& random, bool withGroups) {
    std::string p = "<html>\r\n<head>\r\n<title>Entry</title>\r\n</head>\r\n";
    // Only the with-groups page gets a lower-case body tag with attributes. The without page gets
    // a bare upper-case <BODY>, which is why ExtractBody below is measured with the two page
    // corpora swapped.
    p += withGroups ? "<body bgcolor=\"#FFFFFF\" text=\"#000000\">\r\n" : "<BODY>\r\n";
    const int paragraphs = 4 + static_cast<int>(random() % 6);
    for (int i = 0; i < paragraphs; ++i) {
        // With-groups paragraphs carry what the HTML passes match: DIV and FONT tags, an
        // underlined underscore, blank paragraphs, a \par with a marker, and a colour-11 group.
        // The other paragraphs use p, span and u tags with no underscore.
        if (withGroups) {
            p += "<DIV align=left><FONT face=\"Times New Roman\" size=3>" + Words(random, 12) +
                 "</FONT> <U>see_also</U> <b>" + Words(random, 2) + "</b></DIV>\r\n";
            if (random() % 2) p += "<p>&nbsp;</p>\r\n<p><i> </i></p>\r\n";
            if (random() % 3 == 0) p += "\\par [tovraUC8212] {\\cf11 " + Words(random, 2) + "}\r\n";
        } else {
            p += "<p align=left><span class=x>" + Words(random, 12) + "</span> <u>seealso</u> <b>" +
                 Words(random, 2) + "</b></p>\r\n";
            if (random() % 2) p += "<p>text</p>\r\n";
        }
    }
    p += "</BODY>\r\n</html>\r\n";
    return p;
}

// Appends texts until the running total reaches targetBytes, so the last text crosses the target
// and the corpus overshoots by less than one text. The fixed seed gives the same corpus on every
// run of the program.
std::vector<std::string> Corpus(bool bible, bool withGroups, std::size_t targetBytes,
                                unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::string> texts;
    std::size_t total = 0;
    while (total < targetBytes) {
        texts.push_back(bible ? Verse(random, withGroups) : Page(random, withGroups));
        total += texts.back().size();
    }
    return texts;
}

std::size_t Bytes(const std::vector<std::string>& texts) {
    std::size_t n = 0;
    for (const auto& t : texts) n += t.size();
    return n;
}

// Best time in seconds of `runs` runs of `body` over fresh copies of `texts`.
double Best(const std::vector<std::string>& texts, const std::function<void(std::string&)>& body,
            int runs = 5) {
    // Starting at 1e9 lets the first real run replace it; with runs of 0 the function would return
    // 1e9.
    double best = 1e9;
    for (int r = 0; r < runs; ++r) {
        // A fresh copy is needed on each run because the bodies rewrite the text in place. It is
        // made before `start`, so the copying is not timed.
        std::vector<std::string> copy = texts;
        const auto start = std::chrono::steady_clock::now();
        for (std::string& t : copy) body(t);
        const double s =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        best = std::min(best, s);
    }
    return best;
}

void Report(const char* name, const std::vector<std::string>& with,
            const std::vector<std::string>& without,
            const std::function<void(std::string&)>& body) {
    // The printed rate is bytes / seconds / 1e6. For example, 8,388,608 bytes in 0.05 s prints
    // 167.8 MB/s.
    const double a = Best(with, body), b = Best(without, body);
    std::printf("%-28s %9.1f MB/s with matches %9.1f MB/s without\n", name, Bytes(with) / a / 1e6,
                Bytes(without) / b / 1e6);
}

}  // namespace

int main() {
    // 8 << 20 is 8,388,608 bytes per corpus. Each corpus has its own seed (1 to 4), so the four
    // corpora are generated independently.
    const std::size_t kCorpusBytes = 8 << 20;
    const auto versesWith = Corpus(true, true, kCorpusBytes, 1);
    const auto versesWithout = Corpus(true, false, kCorpusBytes, 2);
    const auto pagesWith = Corpus(false, true, kCorpusBytes, 3);
    const auto pagesWithout = Corpus(false, false, kCorpusBytes, 4);
    std::printf(
        "corpora: %zu verses (%.1f MB) with groups, %zu without; %zu pages (%.1f MB) with, %zu "
        "without\n",
        versesWith.size(), Bytes(versesWith) / 1e6, versesWithout.size(), pagesWith.size(),
        Bytes(pagesWith) / 1e6, pagesWithout.size());

    TBiblePasses bible;
    THtmlPasses html;
    Report("MarkUnicodeEscapes", versesWith, versesWithout,
           [](std::string& t) { t = MarkUnicodeEscapes(t); });
    // UnmarkUnicodeEscapes needs marked input. Its with-matches corpus is therefore versesWith
    // passed through MarkUnicodeEscapes once, outside any timing, while its without corpus stays
    // the unmarked versesWithout.
    const auto markedWith = [&] {
        auto m = versesWith;
        for (auto& t : m) t = MarkUnicodeEscapes(t);
        return m;
    }();
    Report("UnmarkUnicodeEscapes", markedWith, versesWithout,
           [](std::string& t) { t = UnmarkUnicodeEscapes(t); });
    // The passes objects are locals shared by every report and run, so the lambdas capture them by
    // reference.
    Report("italic groups", versesWith, versesWithout,
           [&](std::string& t) { bible.ItalicGroups(t); });
    Report("footnote markers", versesWith, versesWithout,
           [&](std::string& t) { bible.FootnoteMarkers(t); });
    // The writer's pages carry an upper-case body only in the second corpus.
    Report("ExtractBody", pagesWithout, pagesWith, [](std::string& t) { t = ExtractBody(t); });
    Report("body tag", pagesWith, pagesWithout, [&](std::string& t) { html.BodyTag(t); });
    Report("colour-11 groups", pagesWith, pagesWithout,
           [&](std::string& t) { html.Colour11Groups(t); });
    Report("underlines around _", pagesWith, pagesWithout,
           [&](std::string& t) { html.UnderlinedUnderscores(t); });
    Report("font tags", pagesWith, pagesWithout, [&](std::string& t) { html.FontTags(t); });
    Report("empty paragraphs", pagesWith, pagesWithout,
           [&](std::string& t) { html.EmptyParagraphs(t); });
    Report("plain \\par", pagesWith, pagesWithout,
           [](std::string& t) { t = ReplaceTextIgnoringCase(t, "\\par", "<p>&nbsp;</p>"); });
    Report("plain <DIV", pagesWith, pagesWithout,
           [](std::string& t) { t = ReplaceTextIgnoringCase(t, "<DIV", "<p"); });
    Report("plain </DIV>", pagesWith, pagesWithout,
           [](std::string& t) { t = ReplaceTextIgnoringCase(t, "</DIV>", "</p>"); });

    // Hostile entries of about 1 MB: the time until the pass gives up (or
    // finishes), which the work limits keep short.
    std::string repeatedItalics, shortFailures, repeatedNotes, bodies;
    while (repeatedItalics.size() < (1 << 20)) repeatedItalics += "{\\i a";
    // About 209,716 unclosed five-byte italic openers, which reach 1,048,580 bytes, followed by a
    // single "]x}".
    repeatedItalics += "]x}";
    // Each block is 100 openers (500 bytes) plus "]x", 502 bytes in all. Blocks repeat until 1 MiB
    // is reached, which takes 2,089 blocks.
    while (shortFailures.size() < (1 << 20)) {
        for (int k = 0; k < 100; ++k)
            shortFailures += "{\\i a";  // each attempt fails ~500 bytes on
        shortFailures += "]x";
    }
    while (repeatedNotes.size() < (1 << 20)) repeatedNotes += "{\\cf6\\super a";
    // Footnote openers of 13 bytes each, ending with a newline before the only closing brace.
    repeatedNotes += "\n}";
    while (bodies.size() < (1 << 20)) bodies += "<BODY>";
    // One underline tag followed by 1 MiB of underscores and no closing tag.
    const std::string underscores = "<U>" + std::string(1 << 20, '_') + "<x";
    const std::string blanks = "<p>" + std::string(1 << 20, ' ') + "x</p>";
    // Times each hostile text with only 3 runs, since one text is a single entry, and prints
    // milliseconds.
    auto hostile = [](const char* name, const std::string& text,
                      const std::function<void(std::string&)>& body) {
        // `{text}` builds a one-element vector, and Best copies it again for each run.
        const double s = Best({text}, body, 3);
        std::printf("hostile %-34s %6.1f ms for %.1f MB\n", name, s * 1e3, text.size() / 1e6);
    };
    hostile("italics, one long failing scan each", repeatedItalics,
            [&](std::string& t) { bible.ItalicGroups(t); });
    hostile("italics, 500-byte failing scans", shortFailures,
            [&](std::string& t) { bible.ItalicGroups(t); });
    hostile("footnotes, one long failing scan each", repeatedNotes,
            [&](std::string& t) { bible.FootnoteMarkers(t); });
    hostile("ExtractBody, unclosed bodies", bodies, [](std::string& t) { t = ExtractBody(t); });
    hostile("underlines, 1M underscores", underscores,
            [&](std::string& t) { html.UnderlinedUnderscores(t); });
    hostile("empty paragraphs, 1M blanks", blanks,
            [&](std::string& t) { html.EmptyParagraphs(t); });

    // The Bible sequence over one Bible's verses; the passes object is made
    // once, as for one file.
    std::mt19937 random(5);
    // Seed 5 and withGroups true, so this Bible differs from the corpora above but has the same
    // mix of groups.
    std::vector<std::string> verses;
    for (int i = 0; i < kVerses; ++i) verses.push_back(Verse(random, true));
    // The flags are ORed across every verse of all five runs. A flag that stays false means the
    // pass returned false for every verse, and a warning is printed.
    bool italics = false, footnotes = false;
    const double sequence = Best(verses, [&](std::string& t) {
        t = MarkUnicodeEscapes(t);
        italics |= bible.ItalicGroups(t);
        footnotes |= bible.FootnoteMarkers(t);
        t = UnmarkUnicodeEscapes(t);
    });
    std::printf(
        "Bible sequence (mark, italics, footnotes, unmark), %d verses, %.1f MB: %.2f ms%s%s\n",
        kVerses, Bytes(verses) / 1e6, sequence * 1e3, italics ? "" : " (no italics found!)",
        footnotes ? "" : " (no footnotes found!)");
    return 0;
}
