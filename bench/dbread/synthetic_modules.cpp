/*
 * Builds in-memory table definitions, identical on every run, that the Jet and SQLite writers turn
 * into benchmark modules. Each public generator seeds its own TRandom, so its output depends only
 * on its arguments. Sentence makes all prose from kWords, adding RTF or HTML markup on request,
 * and the note builders wrap sentences into RTF documents or HTML paragraphs. Every database
 * starts with a DetailsTable, followed by its content tables, and the main rows are in the last
 * table. The versification from LoadVersification decides the Bible and commentary rows. The order
 * of generator draws matters: one extra or missing draw changes all the text after it.
 */
#include "bench/dbread/synthetic_modules.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/ascii.h"
#include "platform/error.h"

namespace tovra::bench {

namespace {

using mkmdb::TColumnType;
using mkmdb::TDatabaseDef;
using mkmdb::TTableDef;

// A small fixed-seed generator (xorshift), the same on every platform.
class TRandom {
  public:
    // Xorshift from a zero state stays zero forever, so the seed must be nonzero; every seed used
    // here is.
    explicit TRandom(uint64_t seed) : state_(seed) {}
    // Three shift-xor steps mix the 64-bit state, and the result is the state shifted right by 11
    // and cut to 32 bits.
    uint32_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return static_cast<uint32_t>(state_ >> 11);
    }
    // Gives a value in [0, n) by modulo, so n must be positive; for example, Below(100) gives 0 to
    // 99.
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }

  private:
    uint64_t state_;
};

// The 60 words all prose is made from; each starts with an ASCII letter, which the capitalising of
// topics and titles relies on.
const char* const kWords[] = {
    "and",     "the",     "of",         "LORD",  "God",      "said",     "unto",          "them",
    "that",    "was",     "in",         "his",   "people",   "land",     "children",      "Israel",
    "king",    "house",   "day",        "which", "heaven",   "earth",    "light",         "word",
    "spirit",  "waters",  "shall",      "be",    "upon",     "with",     "from",          "before",
    "servant", "voice",   "hand",       "city",  "mountain", "covenant", "righteousness", "mercy",
    "truth",   "glory",   "blessed",    "went",  "came",     "among",    "brethren",      "fathers",
    "law",     "prophet", "wilderness", "sea",   "bread",    "wine",     "peace",         "grace",
    "faith",   "love",    "way",        "life",
};

// Uses one draw, spread over the whole array through std::size.
std::string Word(TRandom& r) { return kWords[r.Below(static_cast<int>(std::size(kWords)))]; }

// How the words of a Bible verse are marked up: not at all, in RTF as
// Strong's-number Bibles store it, or in e-Sword's HTML for the same
// content.
enum class TVerseMarkup { None, Rtf, Html };

// roll sorts each word. With markup, 0–7 gives a supplied group of two words, 8–79 a word with an
// H or G Strong's number from 1 to 8674, 97–99 a word with a footnote letter, and anything else a
// plain word. Without markup roll is still drawn, but every word is plain. The first word is "And"
// unless it falls in a supplied group. A word other than the last gets a comma or semicolon one
// time in nine, and the sentence ends with ".".
std::string Sentence(TRandom& r, int words, TVerseMarkup markup) {
    // A supplied word group in one of the two forms RTF Bibles use (which
    // both become the same bracketed words) or in italics, Strong's numbers
    // and note markers, by markup. Both markups draw the same numbers in
    // expressions of the same shape, so that they give the same words.
    static const char* const kSupplied[2][2] = {{"{\\i ", "{\\cf15\\i "}, {"<i>", "<i>"}};
    static const char* const kSuppliedEnd[2] = {"}", "</i>"};
    static const char* const kNumber[2] = {"{\\cf11 ", "<num>"};
    static const char* const kNumberEnd[2] = {"}", "</num>"};
    static const char* const kNote[2] = {"{\\cf6\\super ", "<not>"};
    static const char* const kNoteEnd[2] = {"}", "</not>"};
    const bool marked = markup != TVerseMarkup::None;
    const int html = markup == TVerseMarkup::Html ? 1 : 0;
    std::string s;
    // Footnote letters count up from a within one sentence; after z no more markers are added.
    char footnote = 'a';
    for (int i = 0; i < words; ++i) {
        if (i > 0) s += ' ';
        const int roll = r.Below(100);
        if (marked && roll < 8) {
            s += kSupplied[html][r.Below(2)] + Word(r) + " " + Word(r) + kSuppliedEnd[html];
        } else {
            s += i == 0 ? "And" : Word(r);
            // Most words of a Strong's-number Bible carry their number.
            if (marked && roll >= 8 && roll < 80)
                s += kNumber[html] + std::string(r.Below(2) ? "H" : "G") +
                     std::to_string(1 + r.Below(8674)) + kNumberEnd[html];
            if (marked && roll >= 97 && footnote <= 'z')
                s += std::string(kNote[html]) + footnote++ + kNoteEnd[html];
        }
        // The draw choosing comma or semicolon happens only when the one-in-nine draw hits.
        if (i + 1 < words && r.Below(9) == 0) s += r.Below(2) ? "," : ";";
    }
    return s + ".";
}

// Plain prose for notes, titles and definitions; the markup draws happen only for Bible verses.
std::string Sentence(TRandom& r, int words) { return Sentence(r, words, TVerseMarkup::None); }

// The header shared by RtfNote and LongRtf, with CRLF line ends; it leaves the \rtf1 group open,
// and each caller closes it with a final "}".
const char* const kRtfHead =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fswiss "
    "Arial;}}\r\n"
    "{\\colortbl ;\\red0\\green0\\blue255;\\red128\\green0\\blue0;}\r\n";

// Writes a bold title with a 12-word sentence, then `paragraphs` paragraphs. Each has 10–29 words,
// two italic words, a colour-1 reference of the form 1–50:1–30 and 8–19 more words.
std::string RtfNote(TRandom& r, const std::string& title, int paragraphs) {
    std::string s = kRtfHead;
    s += "\\pard\\plain\\f0\\fs22 {\\b " + title + "} " + Sentence(r, 12) + "\\par\r\n";
    for (int p = 0; p < paragraphs; ++p) {
        s += "\\pard\\plain\\f0\\fs22 " + Sentence(r, 10 + r.Below(20)) + " {\\i " + Word(r) + " " +
             Word(r) + "} {\\cf1 " + std::to_string(1 + r.Below(50)) + ":" +
             std::to_string(1 + r.Below(30)) + "} " + Sentence(r, 8 + r.Below(12)) + "\\par\r\n";
    }
    return s + "}";
}

// A whole RTF document on one line, as many dictionary modules store their
// entries: font and colour tables, formatting groups and Unicode escapes for
// the Greek and Hebrew words.
std::string OneLineRtf(TRandom& r, const std::string& topic) {
    // Each part puts one of these escape groups in font 1.
    static const char* const kEscapes[] = {"\\u955?\\u972?\\u947?\\u959?\\u962?",
                                           "\\u1488?\\u1491?\\u1501?", "\\u8212?",
                                           "\\u945?\\u947?\\u940?\\u960?\\u951?"};
    std::string s =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Times New "
        "Roman;}{\\f1\\fnil\\fcharset161 "
        "Gentium;}}{\\colortbl "
        ";\\red0\\green0\\blue255;\\red153\\green0\\blue0;}\\viewkind4\\uc1\\pard\\f0\\fs24 {\\b " +
        topic + "} ";
    // One to four parts, each ending in \par.
    const int parts = 1 + r.Below(4);
    for (int p = 0; p < parts; ++p) {
        s += Sentence(r, 8 + r.Below(16));
        s += " {\\f1 " + std::string(kEscapes[r.Below(static_cast<int>(std::size(kEscapes)))]) +
             "} ";
        s += "{\\cf2\\i " + Word(r) + "} {\\cf1 " + std::to_string(1 + r.Below(50)) + ":" +
             std::to_string(1 + r.Below(30)) + "}\\par ";
    }
    return s + "}";
}

// A commentary note in e-Sword's HTML: paragraphs of the shape RtfNote
// writes.
std::string HtmlNote(TRandom& r, const std::string& title, int paragraphs) {
    // No document head; the title paragraph and body paragraphs draw the same kinds and counts of
    // values as RtfNote, in HTML tags.
    std::string s = "<p><b>" + title + "</b> " + Sentence(r, 12) + "</p>\r\n";
    for (int p = 0; p < paragraphs; ++p) {
        s += "<p>" + Sentence(r, 10 + r.Below(20)) + " <i>" + Word(r) + " " + Word(r) +
             "</i> <font color=\"#0000FF\">" + std::to_string(1 + r.Below(50)) + ":" +
             std::to_string(1 + r.Below(30)) + "</font> " + Sentence(r, 8 + r.Below(12)) +
             "</p>\r\n";
    }
    return s;
}

// A dictionary definition in e-Sword's HTML, of the shape OneLineRtf
// writes: Greek and Hebrew words as characters (SQLite stores UTF-8).
std::string OneLineHtml(TRandom& r, const std::string& topic) {
    static const char* const kWordsOutsideAnsi[] = {"λόγος", "אדם", "—", "αγάπη"};
    std::string s = "<p><b>" + topic + "</b> ";
    const int parts = 1 + r.Below(4);
    for (int p = 0; p < parts; ++p) {
        s += Sentence(r, 8 + r.Below(16));
        s += " <grk>" +
             std::string(
                 kWordsOutsideAnsi[r.Below(static_cast<int>(std::size(kWordsOutsideAnsi)))]) +
             "</grk> ";
        s += "<font color=\"#990000\"><i>" + Word(r) + "</i></font> <ref>" +
             std::to_string(1 + r.Below(50)) + ":" + std::to_string(1 + r.Below(30)) + "</ref><br>";
    }
    // Parts are separated by <br>, and the one <p> opened with the topic is closed only here.
    return s + "</p>";
}

// A long topic: many paragraphs of RTF over many lines, about `bytes` long.
std::string LongRtf(TRandom& r, const std::string& title, size_t bytes) {
    std::string s = kRtfHead;
    s += "\\pard\\plain\\f0\\fs22 {\\b " + title + "}\\par\r\n";
    // The loop stops at the first paragraph that reaches `bytes`, so the result exceeds it by up
    // to one paragraph plus the closing brace.
    while (s.size() < bytes) {
        s += "\\pard\\plain\\f0\\fs22 " + Sentence(r, 20 + r.Below(40)) + " {\\i " + Word(r) +
             "} " + Sentence(r, 10 + r.Below(20)) + "\\par\r\n";
    }
    return s + "}";
}

}  // namespace

// The first line is skipped as a header, and blank lines are skipped. Name and abbreviation are
// read only to reach later columns. Rows keep file order, which CommentaryOf relies on for its
// book changes and verse order. A missing or non-numeric field makes stoi throw, which is rethrown
// as Error with the line. stoi also accepts a leading number followed by other text.
std::vector<TChapterSize> LoadVersification(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw Error("cannot open the versification file " + path);
    std::vector<TChapterSize> out;
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        std::istringstream fields(line);
        std::string book, name, abbrev, chapter, verses;
        std::getline(fields, book, '\t');
        std::getline(fields, name, '\t');
        std::getline(fields, abbrev, '\t');
        std::getline(fields, chapter, '\t');
        std::getline(fields, verses, '\t');
        try {
            out.push_back({std::stoi(book), std::stoi(chapter), std::stoi(verses)});
        } catch (const std::exception&) {
            throw Error("bad versification line in " + path + ": " + line);
        }
    }
    return out;
}

std::string DefaultVersificationPath() {
    const std::filesystem::path source =
        std::filesystem::path(TOVRA_SOURCE_DIR) / "data" / "kjv-versification.tsv";
    // The source-tree copy wins when it exists. Otherwise the shared path is returned unchecked,
    // and LoadVersification reports it if it is missing.
    if (std::filesystem::exists(source)) return source.string();
    return (std::filesystem::path(TOVRA_SHARED_DIR) / "data" / "kjv-versification.tsv").string();
}

namespace {

// The Details table every module has: its description, abbreviation and
// version (a whole number in most modules, a fraction in commentaries).
TTableDef DetailsTable(const std::string& description, const std::string& abbreviation,
                       TColumnType versionType, const std::string& version) {
    // Exactly one row. The version is given as text and typed by versionType: "1" as LongInteger
    // for most modules, "1.5" as Double for commentaries.
    return {"Details",
            {{"Description", TColumnType::Text, 255, false},
             {"Abbreviation", TColumnType::Text, 50, false},
             {"Comments", TColumnType::Memo, 0, false},
             {"Version", versionType, 0, false}},
            {{description, abbreviation, "Generated for the benchmarks.", version}}};
}

}  // namespace

namespace {

TDatabaseDef BibleOf(const std::vector<TChapterSize>& versification, TVerseMarkup markup) {
    // The RTF and HTML Bibles share this seed and draw alike, so the same verse gets the same
    // words in both markups.
    TRandom r(0xB1B1E);
    TDatabaseDef db;
    db.tables.push_back(DetailsTable("Synthetic Bible", "SYNB", TColumnType::LongInteger, "1"));
    TTableDef bible{"Bible",
                    {{"Book ID", TColumnType::LongInteger, 0, false},
                     {"Chapter", TColumnType::LongInteger, 0, false},
                     {"Verse", TColumnType::LongInteger, 0, false},
                     {"Scripture", TColumnType::Memo, 0, false}},
                    {}};
    // One row per verse, in versification order, each with 10–25 words; all values are passed as
    // strings, numbers included.
    for (const auto& c : versification)
        for (int v = 1; v <= c.verses; ++v)
            bible.rows.push_back({std::to_string(c.book), std::to_string(c.chapter),
                                  std::to_string(v), Sentence(r, 10 + r.Below(16), markup)});
    db.tables.push_back(std::move(bible));
    return db;
}

// A Bible as e-Sword 9 and later store it: "Book" for "Book ID", and the
// index on the reference.
TDatabaseDef AsSqliteBible(TDatabaseDef db) {
    // Every table is scanned, but only the Bible table has a "Book ID" column.
    for (TTableDef& table : db.tables)
        for (auto& column : table.columns)
            if (column.name == "Book ID") column.name = "Book";
    // The index is added as an SQL statement in db.sql, beside the table definitions.
    db.sql.push_back("CREATE INDEX BookChapterVerseIndex ON Bible (Book, Chapter, Verse)");
    return db;
}

}  // namespace

TDatabaseDef SyntheticBible(const std::vector<TChapterSize>& versification) {
    return BibleOf(versification, TVerseMarkup::Rtf);
}

TDatabaseDef SyntheticSqliteBible(const std::vector<TChapterSize>& versification) {
    // The verse text stays the RTF of the .bbl module; only the column name and the index differ.
    return AsSqliteBible(SyntheticBible(versification));
}

TDatabaseDef SyntheticHtmlBible(const std::vector<TChapterSize>& versification) {
    return AsSqliteBible(BibleOf(versification, TVerseMarkup::Html));
}

namespace {

// The same topics with the same definitions in RTF or in HTML.
TDatabaseDef DictionaryOf(int entries, TVerseMarkup markup, const char* title,
                          const char* abbreviation) {
    // Both markups share this seed and make the same draws per entry, so topics and definition
    // words match between the RTF and HTML dictionaries.
    TRandom r(0xD1C7);
    TDatabaseDef db;
    db.tables.push_back(DetailsTable(title, abbreviation, TColumnType::LongInteger, "1"));
    TTableDef dict{
        "Dictionary",
        {{"Topic", TColumnType::Text, 100, false}, {"Definition", TColumnType::Memo, 0, false}},
        {}};
    for (int i = 0; i < entries; ++i) {
        // Topics are a word and a 1-based number, which keeps them distinct; "law" with index 0
        // becomes "Law 1" after the next line.
        std::string topic = Word(r) + " " + std::to_string(i + 1);
        topic[0] = AsciiToUpper(topic[0]);
        dict.rows.push_back(
            {topic, markup == TVerseMarkup::Html ? OneLineHtml(r, topic) : OneLineRtf(r, topic)});
    }
    db.tables.push_back(std::move(dict));
    return db;
}

}  // namespace

TDatabaseDef SyntheticDictionary(int entries) {
    return DictionaryOf(entries, TVerseMarkup::Rtf, "Synthetic Dictionary", "SYND");
}

TDatabaseDef SyntheticHtmlDictionary(int entries) {
    return DictionaryOf(entries, TVerseMarkup::Html, "Synthetic HTML Dictionary", "SYNDH");
}

TDatabaseDef SyntheticTopics(int topics) {
    // Titles take the form "Word and Word N", so each title is distinct.
    TRandom r(0x70B1C);
    TDatabaseDef db;
    db.tables.push_back(DetailsTable("Synthetic Topics", "SYNT", TColumnType::LongInteger, "1"));
    TTableDef notes{
        "Topic Notes",
        {{"Title", TColumnType::Text, 100, false}, {"Comments", TColumnType::Memo, 0, false}},
        {}};
    for (int i = 0; i < topics; ++i) {
        std::string title = Word(r) + " and " + Word(r) + " " + std::to_string(i + 1);
        title[0] = AsciiToUpper(title[0]);
        // Mostly a few kilobytes; one topic in a hundred is a long study
        // of 100 to 300 KB.
        const size_t bytes = r.Below(100) == 0 ? 100000 + static_cast<size_t>(r.Below(200000))
                                               : 500 + static_cast<size_t>(r.Below(6000));
        notes.rows.push_back({title, LongRtf(r, title, bytes)});
    }
    db.tables.push_back(std::move(notes));
    return db;
}

namespace {

// The notes of a commentary: an introduction to every book, a note on every
// chapter and `notes` verse notes spread evenly over the verses, in RTF in
// an Access commentary or in HTML in an e-Sword 11 SQLite one.
TDatabaseDef CommentaryOf(const std::vector<TChapterSize>& versification, int notes, bool html) {
    TRandom r(0xC033);
    // Both builders have the same signature, so one pointer serves both markups.
    const auto note = html ? &HtmlNote : &RtfNote;
    const char* const book = html ? "Book" : "Book ID";
    TDatabaseDef db;
    db.tables.push_back(DetailsTable("Synthetic Commentary", "SYNC", TColumnType::Double, "1.5"));
    TTableDef bookNotes{html ? "BookCommentary" : "Book Notes",
                        {{"ID", TColumnType::LongInteger, 0, true},
                         {book, TColumnType::LongInteger, 0, false},
                         {"Comments", TColumnType::Memo, 0, false}},
                        {}};
    TTableDef chapterNotes{html ? "ChapterCommentary" : "Chapter Notes",
                           {{"ID", TColumnType::LongInteger, 0, true},
                            {book, TColumnType::LongInteger, 0, false},
                            {"Chapter", TColumnType::LongInteger, 0, false},
                            {"Comments", TColumnType::Memo, 0, false}},
                           {}};
    TTableDef cmt{"Commentary",
                  {{"ID", TColumnType::LongInteger, 0, true},
                   {"Book ID", TColumnType::LongInteger, 0, false},
                   {"Chapter", TColumnType::LongInteger, 0, false},
                   {"Start Verse", TColumnType::LongInteger, 0, false},
                   {"End Verse", TColumnType::LongInteger, 0, false},
                   {"Comments", TColumnType::Memo, 0, false}},
                  {}};
    // The e-Sword 11 verse table replaces the Access layout and has both chapter columns; each row
    // writes the chapter into both.
    if (html) {
        cmt = {"VerseCommentary",
               {{"ID", TColumnType::LongInteger, 0, true},
                {"Book", TColumnType::LongInteger, 0, false},
                {"ChapterBegin", TColumnType::LongInteger, 0, false},
                {"ChapterEnd", TColumnType::LongInteger, 0, false},
                {"VerseBegin", TColumnType::LongInteger, 0, false},
                {"VerseEnd", TColumnType::LongInteger, 0, false},
                {"Comments", TColumnType::Memo, 0, false}},
               {}};
    }
    int total = 0;
    // Total verse count; the division below runs only inside the verse loop, so total is never
    // zero there.
    for (const auto& c : versification) total += c.verses;
    int lastBook = 0;
    for (const auto& c : versification) {
        // A new book is detected when the book number changes from the previous chapter row, so
        // each book's chapters must be listed together.
        if (c.book != lastBook) {
            lastBook = c.book;
            // IDs start at 1 and follow the current row count.
            bookNotes.rows.push_back({std::to_string(bookNotes.rows.size() + 1),
                                      std::to_string(c.book),
                                      note(r, "Introduction", 4 + r.Below(8))});
        }
        chapterNotes.rows.push_back(
            {std::to_string(chapterNotes.rows.size() + 1), std::to_string(c.book),
             std::to_string(c.chapter),
             note(r, "Chapter " + std::to_string(c.chapter), 1 + r.Below(3))});
    }
    // Spread the verse notes evenly over the verses, in canonical order.
    int id = 0;
    int ordinal = 0;
    for (const auto& c : versification) {
        for (int v = 1; v <= c.verses; ++v, ++ordinal) {
            // The number of notes due after this verse is (ordinal+1)*notes/total, rounded down.
            // With 31,102 verses and 20,000 notes, verse 0 gives 0 and verse 1 gives 1, so the
            // first note falls on the second verse. The last verse gives exactly `notes`, and when
            // notes exceeds total one verse gets several. long long keeps the product from
            // overflowing int.
            const long long want = static_cast<long long>(ordinal + 1) * notes / total;
            while (id < want) {
                ++id;
                // A note spans one to three verses and never runs past the chapter's last verse.
                const int end = std::min(c.verses, v + r.Below(3));
                // Values follow the column order of the chosen table; the HTML layout gets the
                // chapter again as ChapterEnd.
                std::vector<std::optional<std::string>> row = {
                    std::to_string(id), std::to_string(c.book), std::to_string(c.chapter)};
                if (html) row.push_back(std::to_string(c.chapter));
                row.push_back(std::to_string(v));
                row.push_back(std::to_string(end));
                row.push_back(
                    note(r, std::to_string(c.chapter) + ":" + std::to_string(v), 1 + r.Below(3)));
                cmt.rows.push_back(std::move(row));
            }
        }
    }
    db.tables.push_back(std::move(bookNotes));
    db.tables.push_back(std::move(chapterNotes));
    // The verse notes are pushed last, so they are the last table.
    db.tables.push_back(std::move(cmt));
    return db;
}

}  // namespace

TDatabaseDef SyntheticCommentary(const std::vector<TChapterSize>& versification, int notes) {
    return CommentaryOf(versification, notes, false);
}

TDatabaseDef SyntheticHtmlCommentary(const std::vector<TChapterSize>& versification, int notes) {
    return CommentaryOf(versification, notes, true);
}

}  // namespace tovra::bench
