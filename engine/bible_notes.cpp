// Note markers are found with plain scans that only move forward, so that a
// verse full of markers, or of "<" that start none, costs linear time. The
// text of a note goes into the verse in the form of the verse's text: in an
// HTML text with "&", "<" and ">" as references, in RTF with the backslash
// as "\'5c"; characters Windows-1252 lacks as "&#N;" or "\uN?", as the
// database reader writes them.
#include "engine/bible_notes.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/code_page.h"
#include "platform/html_entities.h"

namespace tovra {
namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool IsWhiteSpace(char32_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The character of each byte of Windows-1252 (its undefined bytes as the C1
// controls of the same value, which AnsiByteOf maps back to them).
const std::array<char32_t, 256>& AnsiCharacters() {
    static const std::array<char32_t, 256> characters = [] {
        std::string bytes(256, '\0');
        for (size_t b = 0; b < 256; ++b) bytes[b] = static_cast<char>(b);
        const std::u16string utf16 = CodePageToUtf16(bytes, kAnsiCodePage);
        std::array<char32_t, 256> table{};
        for (size_t b = 0; b < 256; ++b)
            table[b] = b < utf16.size() ? utf16[b] : static_cast<char32_t>(b);
        return table;
    }();
    return characters;
}

// The character of the reference that starts at `at` ("&name;", "&#N;",
// "&#xH;"), with `end` set after it; 0 when none starts there.
char32_t ReferenceAt(std::string_view text, size_t at, size_t& end) {
    const size_t n = text.size();
    size_t p = at + 1;
    if (p < n && text[p] == '#') {
        ++p;
        const bool hex = p < n && (text[p] == 'x' || text[p] == 'X');
        if (hex) ++p;
        const size_t digits = p;
        uint32_t value = 0;
        for (; p < n; ++p) {
            const int d = hex ? HexValue(text[p]) : IsAsciiDigit(text[p]) ? text[p] - '0' : -1;
            if (d < 0) break;
            value =
                std::min<uint32_t>(value * (hex ? 16 : 10) + static_cast<uint32_t>(d), 0x110000);
        }
        if (p == digits || p >= n || text[p] != ';') return 0;
        end = p + 1;
        const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
        return value == 0 || surrogate || value > 0x10FFFF ? 0xFFFD : value;
    }
    const size_t name = p;
    while (p < n && p - name <= kLongestHtmlEntityName &&
           (IsAsciiLetter(text[p]) || IsAsciiDigit(text[p])))
        ++p;
    if (p >= n || text[p] != ';') return 0;
    const char32_t cp = HtmlEntityCharacter(text.substr(name, p - name));
    if (cp != 0) end = p + 1;
    return cp;
}

void AppendDecimal(uint32_t value, std::string& out) { out += std::to_string(value); }

// A note's text inside an HTML marker.
void AppendAsHtml(const std::u32string& text, std::string& out) {
    for (const char32_t c : text) {
        if (c == '&') {
            out += "&amp;";
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            out += "&gt;";
        } else if (const int b = AnsiByteOf(c); b >= 0) {
            out += static_cast<char>(b);
        } else {
            out += "&#";
            AppendDecimal(static_cast<uint32_t>(c), out);
            out += ';';
        }
    }
}

// A note's text as an RTF footnote marker.
void AppendAsRtfMarker(const std::u32string& text, std::string& out) {
    out += "{\\cf6\\super ";
    for (const char32_t c : text) {
        if (c == '\\') {
            out += "\\'5c";
        } else if (const int b = AnsiByteOf(c); b >= 0) {
            out += static_cast<char>(b);
        } else {
            out += "\\u";
            AppendDecimal(static_cast<uint32_t>(c), out);
            out += '?';
        }
    }
    out += '}';
}

// Whether `text` holds "not" (any letter case) at `at`.
bool NotNameAt(std::string_view text, size_t at) {
    return at + 3 <= text.size() && LowerAscii(text[at]) == 'n' &&
           LowerAscii(text[at + 1]) == 'o' && LowerAscii(text[at + 2]) == 't';
}

// A marker of a verse: its opening tag ends at `contentStart`, its closing
// tag runs from `closeStart` to `closeEnd`.
struct TMarker {
    size_t contentStart = 0, closeStart = 0, closeEnd = 0;
};

// The next marker at or after `from`; false when there is none, or none
// that is closed (then no later one is either).
bool NextMarker(std::string_view text, size_t from, TMarker& marker) {
    const size_t n = text.size();
    size_t p = from;
    for (;;) {
        const void* lt = p < n ? std::memchr(text.data() + p, '<', n - p) : nullptr;
        if (!lt) return false;
        p = static_cast<size_t>(static_cast<const char*>(lt) - text.data()) + 1;
        if (!NotNameAt(text, p) || p + 3 >= n) continue;
        const char after = text[p + 3];
        if (after != '>' && !IsWhiteSpace(static_cast<unsigned char>(after))) continue;
        const size_t gt = text.find('>', p + 3);
        if (gt == std::string_view::npos) return false;
        marker.contentStart = gt + 1;
        break;
    }
    for (size_t q = marker.contentStart;;) {
        const size_t close = text.find("</", q);
        if (close == std::string_view::npos) return false;
        q = close + 2;
        if (!NotNameAt(text, q)) continue;
        size_t e = q + 3;
        while (e < n && IsWhiteSpace(static_cast<unsigned char>(text[e]))) ++e;
        if (e >= n || text[e] != '>') continue;
        marker.closeStart = close;
        marker.closeEnd = e + 1;
        return true;
    }
}

// Where appended markers go: after the last byte above 0x20.
size_t EndOfContent(std::string_view text) {
    size_t end = text.size();
    while (end > 0 && static_cast<unsigned char>(text[end - 1]) <= 0x20) --end;
    return end;
}

}  // namespace

std::u32string FootnoteText(std::string_view stored) {
    if (const size_t nul = stored.find('\0'); nul != std::string_view::npos)
        stored = stored.substr(0, nul);
    const auto& ansi = AnsiCharacters();
    const size_t n = stored.size();
    // A "<" after the last ">" starts no tag.
    const size_t lastGt = stored.rfind('>');
    std::u32string out;
    bool space = false;
    for (size_t i = 0; i < n;) {
        const char c = stored[i];
        char32_t cp = 0;
        if (c == '<' && lastGt != std::string_view::npos && i < lastGt && i + 1 < n &&
            (IsAsciiLetter(stored[i + 1]) || stored[i + 1] == '/' || stored[i + 1] == '!' ||
             stored[i + 1] == '?')) {
            i = stored.find('>', i + 1) + 1;
            continue;
        }
        size_t next = i + 1;
        if (c == '&') cp = ReferenceAt(stored, i, next);
        if (cp == 0) {
            cp = ansi[static_cast<unsigned char>(c)];
            next = i + 1;
        }
        i = next;
        if (IsWhiteSpace(cp)) {
            space = !out.empty();
            continue;
        }
        if (space) out += U' ';
        space = false;
        out += cp == U'{' ? U'(' : cp == U'}' ? U')' : cp;
    }
    return out;
}

void TBibleNotes::Add(int32_t book, int32_t chapter, int32_t verse, std::string_view id,
                      std::string_view note) {
    notes_[TVerseKey{book, chapter, verse}].push_back(TNote{FootnoteText(id), std::string(note)});
}

void TBibleNotes::Read(TAccessTable& table, const std::string& tableName) {
    table.Open(tableName);
    const TAccessField *book = nullptr, *chapter = nullptr, *verse = nullptr, *id = nullptr,
                       *note = nullptr;
    while (!table.Eof()) {
        // Looked up on the first row, in the order they are read.
        if (!book) {
            book = &table.FieldByName("Book");
            chapter = &table.FieldByName("Chapter");
            verse = &table.FieldByName("Verse");
        }
        const int32_t b = book->AsInteger();
        const int32_t c = chapter->AsInteger();
        const int32_t v = verse->AsInteger();
        if (!id) id = &table.FieldByName("ID");
        const std::string idText = id->AsString(TUnmappableForm::CharacterReference);
        if (!note) note = &table.FieldByName("Note");
        Add(b, c, v, idText, note->AsString(TUnmappableForm::CharacterReference));
        table.Next();
    }
    table.Close();
}

void TBibleNotes::Apply(int32_t book, int32_t chapter, int32_t verse, TEntryText& text) const {
    const auto found = notes_.find(TVerseKey{book, chapter, verse});
    if (found == notes_.end()) return;
    const std::vector<TNote>& notes = found->second;
    std::vector<std::u32string> texts;
    texts.reserve(notes.size());
    for (const TNote& note : notes) texts.push_back(FootnoteText(note.text));
    std::vector<bool> taken(notes.size(), false);
    const bool html = text.kind == TTextKind::Html;

    std::string out;
    size_t kept = 0;  // text before this is in `out`
    if (html) {
        // The notes of each ID in row order, and how many markers took one.
        struct TIdNotes {
            std::vector<size_t> rows;
            size_t used = 0;
        };
        std::map<std::u32string, TIdNotes> byId;
        for (size_t i = 0; i < notes.size(); ++i) byId[notes[i].id].rows.push_back(i);
        const std::string_view verseText = text.text;
        TMarker marker;
        for (size_t from = 0; NextMarker(verseText, from, marker); from = marker.closeEnd) {
            const auto match = byId.find(FootnoteText(
                verseText.substr(marker.contentStart, marker.closeStart - marker.contentStart)));
            if (match == byId.end()) continue;
            TIdNotes& same = match->second;
            const size_t row = same.rows[same.used < same.rows.size() ? same.used++ : 0];
            taken[row] = true;
            if (texts[row].empty()) continue;
            out.append(verseText, kept, marker.contentStart - kept);
            AppendAsHtml(texts[row], out);
            kept = marker.closeStart;
        }
    }
    std::string appended;
    for (size_t i = 0; i < notes.size(); ++i) {
        if (taken[i] || texts[i].empty()) continue;
        if (html) {
            appended += "<not>";
            AppendAsHtml(texts[i], appended);
            appended += "</not>";
        } else {
            AppendAsRtfMarker(texts[i], appended);
        }
    }
    if (kept == 0 && appended.empty()) return;
    // A substituted marker's closing tag is content, so `end` is after `kept`.
    const size_t end = EndOfContent(text.text);
    out.append(text.text, kept, end - kept);
    out += appended;
    out.append(text.text, end);
    text.text.swap(out);
}

}  // namespace tovra
