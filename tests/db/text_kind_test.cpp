// Telling RTF, HTML and plain entry texts apart on the text as stored, in
// each of the forms the databases store it in, and reading entry texts in
// the form their kind asks for.
#include "db/text_kind.h"

#include <gtest/gtest.h>

#include <vector>

#include "db/access_reader.h"
#include "db/jet_text.h"
#include "platform/utf16.h"
#include "platform/utf8.h"
#include "support/databases.h"

namespace tovra {
namespace {

// One expected classification: a text written in UTF-8 and the kind that every stored form of it
// must be classified as.
struct TCase {
    std::string text;  // UTF-8
    TTextKind kind;
};

// Built once on first call and returned by reference. The expected kinds set out the edges of each
// marker. An RTF hex escape needs two hex digits after \', so \'e and \'g1 stay plain. A tag needs
// an ASCII letter name and a closing >, so <fontG299 and <λ> do not count. An entity needs a
// known, case-sensitive name or a complete numeric reference ending in a semicolon. Any RTF marker
// outweighs HTML in the same text.
const std::vector<TCase>& Cases() {
    static const std::vector<TCase> cases = {
        {"", TTextKind::Plain},
        {"In the beginning God created the heaven and the earth.", TTextKind::Plain},
        {"{\\rtf1\\ansi x}", TTextKind::Rtf},
        {"{\\RTF1 x}", TTextKind::Rtf},
        {"{\\*\\x}", TTextKind::Rtf},
        {"a\\par b", TTextKind::Rtf},
        {"caf\\'e9", TTextKind::Rtf},
        {"caf\\'E9", TTextKind::Rtf},
        {"\\'e", TTextKind::Plain},
        {"\\'g1 \\'1", TTextKind::Plain},
        {"C:\\5 and a\\ b and \\\\ c", TTextKind::Plain},
        {"<b>x</b>", TTextKind::Html},
        {"<B>x", TTextKind::Html},
        {"x</p>", TTextKind::Html},
        {"a<br>b", TTextKind::Html},
        {"a<br/>b", TTextKind::Html},
        {"a<br />b", TTextKind::Html},
        {"<grk>λόγος</grk>", TTextKind::Html},
        {"<fontG299 text", TTextKind::Plain},
        {"a <b and no end", TTextKind::Plain},
        {"x > y < z", TTextKind::Plain},
        {"a<1> <> < b> </ p>", TTextKind::Plain},
        {"<λ>", TTextKind::Plain},
        {"x <b y> z", TTextKind::Html},
        {"Bread &amp; wine", TTextKind::Html},
        {"caf&eacute;", TTextKind::Html},
        {"&Alpha;&thetasym;", TTextKind::Html},
        {"&#233;", TTextKind::Html},
        {"&#xE9;", TTextKind::Html},
        {"&#XE9;", TTextKind::Html},
        {"&#955; in a plain text", TTextKind::Html},
        {"AT&T, &bogus;, & amp;, &amp, &#;, &#x;, &#12, &Amp; &thetasyms;", TTextKind::Plain},
        {"<b>x</b> \\par", TTextKind::Rtf},
        {"<b>x</b> {\\* y", TTextKind::Rtf},
        {"<b>x</b> caf\\'e9", TTextKind::Rtf},
        {"<b>x</b> \\'e, C:\\5 and { \\ }", TTextKind::Html},
        {"\\b x\\b0 <b>", TTextKind::Rtf},
        {"λόγος, אָדָם, 𝄞 — “quoted”", TTextKind::Plain},
    };
    return cases;
}

// Re-encodes the UTF-8 case text as UTF-16 little-endian bytes, the uncompressed form
// ClassifyJet4Text reads. DecodeUtf8 must advance pos itself, since the loop has no step, and
// .value() takes every case to be valid UTF-8.
std::vector<unsigned char> Utf16Le(const std::string& utf8) {
    std::vector<unsigned char> bytes;
    auto unit = [&bytes](char32_t u) {
        bytes.push_back(static_cast<unsigned char>(u & 0xFF));
        // u >> 8 is the whole high byte only because every unit passed here is below 0x10000. Code
        // points above that were split into a surrogate pair first, so 𝄞 in the last case becomes
        // two units, four bytes.
        bytes.push_back(static_cast<unsigned char>(u >> 8));
    };
    for (size_t pos = 0; pos < utf8.size();) {
        const char32_t cp = DecodeUtf8(utf8, pos).value();
        if (cp < 0x10000) {
            unit(cp);
        } else {
            unit(HighSurrogateOf(cp));
            unit(LowSurrogateOf(cp));
        }
    }
    return bytes;
}

// Each case is classified three ways: as UTF-8, as plain UTF-16LE and as Jet 4's compressed form.
// All three must give the expected kind.
TEST(TextKindTest, EveryStoredFormGivesTheSameKind) {
    for (const TCase& c : Cases()) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ClassifyText(c.text), c.kind);
        const std::vector<unsigned char> wide = Utf16Le(c.text);
        EXPECT_EQ(ClassifyJet4Text(wide.data(), wide.size()), c.kind);
        // Jet 4's compressed form: one-byte runs of the characters up to
        // U+00FF, a 00 switching to two-byte units and back.
        std::vector<unsigned char> compressed = {0xFF, 0xFE};
        // narrow starts true because the bytes after FF FE are read one byte per character. A 00
        // switch is written only when a unit's width differs from the current mode.
        bool narrow = true;
        for (size_t i = 0; i + 1 < wide.size(); i += 2) {
            // A unit fits one byte only when its high byte is 0 and its low byte is not, so U+0000
            // stays two-byte and is never confused with the 00 switch. For example, after narrow
            // text, λ (bytes BB 03) is written as 00 BB 03.
            const bool fits = wide[i + 1] == 0 && wide[i] != 0;
            if (fits != narrow) {
                compressed.push_back(0);
                narrow = fits;
            }
            compressed.push_back(wide[i]);
            if (!fits) compressed.push_back(wide[i + 1]);
        }
        EXPECT_EQ(ClassifyJet4Text(compressed.data(), compressed.size()), c.kind);
    }
}

// Characters Windows-1252 lacks: character references in HTML texts, RTF
// escapes in the others, so that escapes never make a text look like RTF.
TEST(TextKindTest, EntryTextsAreReadInTheFormOfTheirKind) {
    // One entry expected in both lexicon databases: its Topic, the kind its Definition must be
    // read as, and the text that must begin it.
    struct Row {
        std::string topic;
        TTextKind kind;
        std::string start;
    };
    const std::vector<Row> rows = {
        {"G3056", TTextKind::Html,
         "<h2><grk>&#955;&#972;&#947;&#959;&#962;</grk> <num>G3056</num></h2>"},
        {"Empty", TTextKind::Html, "<empty>"},
        {"Ampersand", TTextKind::Html, "Bread &amp; wine<br>"},
        {"Plain", TTextKind::Plain, "A plain definition with a lone < and &"},
        {"RTF", TTextKind::Rtf, "{\\rtf1\\ansi"},
    };
    // The same rows are checked in both database files, so both formats must give the same kinds
    // and texts. found counts every row matched in a file and must end equal to the number of
    // rows.
    for (const char* file : {"html-lexicon.dctx", "html-lexicon.dct"}) {
        SCOPED_TRACE(file);
        TAccessConnection c;
        TAccessTable t(c);
        c.SetConnectionString("Data Source=" + test_support::Database(file));
        c.Open();
        t.Open("Dictionary");
        size_t found = 0;
        for (; !t.Eof(); t.Next()) {
            const std::string topic = t.FieldByName("Topic").AsString();
            for (const Row& row : rows) {
                if (row.topic != topic) continue;
                SCOPED_TRACE(topic);
                // AsEntryText picks the form from the kind, so only a prefix is compared: enough
                // to show references for HTML, the raw header for RTF, and unescaped < and & for
                // plain text.
                const TEntryText text = t.FieldByName("Definition").AsEntryText();
                EXPECT_EQ(text.kind, row.kind);
                EXPECT_EQ(text.text.substr(0, row.start.size()), row.start);
                ++found;
            }
        }
        EXPECT_EQ(found, rows.size());
    }
    // A plain text with characters beyond Windows-1252 stays plain text.
    TAccessConnection c;
    TAccessTable t(c);
    c.SetConnectionString("Data Source=" + test_support::Database("characters.dctx"));
    c.Open();
    t.Open("Dictionary");
    for (; !t.Eof(); t.Next()) {
        if (t.FieldByName("Topic").AsString(TUnmappableForm::CharacterReference) !=
            "Plain &#119070;")
            continue;
        const TEntryText text = t.FieldByName("Definition").AsEntryText();
        EXPECT_EQ(text.kind, TTextKind::Plain);
        EXPECT_EQ(text.text, "Beyond the basic plane in plain text: \\u119070? \\u128512?.");
        // Returning here skips the failure below, which is reached only if the table ends without
        // this row.
        return;
    }
    ADD_FAILURE() << "no row 'Plain' with the G clef";
}

}  // namespace
}  // namespace tovra
