// The HTML translator: one pass over the text, with a stack of the open
// formatting tags and the groups written for them.
//
// Formatting. Each formatting tag carries some of six properties (bold,
// italic, underline, colour, vertical shift, size). When it opens, it
// defines those whose value it changes; a property's value is that of the
// innermost open tag that defines it. Before text is written, the groups
// that are open in the RTF are brought to the tags that define the current
// values, in their order of opening: the groups both have in common stay,
// the others are closed and the missing ones opened, each writing every
// property its tag carries. A tag whose properties are all overridden by
// inner tags has no group, so at most six groups are ever open, however
// deep or misnested the tags; the work per tag and per run of text is
// bounded by that number.
//
// Closing tags close the innermost open tag of their name; the others stay
// open, as in a browser. Tags left closed but below an open one stay in the
// stack until it closes; the stack holds at most kMaxHtmlNesting tags.
//
// Blocks. A block tag ends the paragraph when text follows it ("\par " is
// written before that text, never before the first text or after the
// last). White space collapses to one space, which is dropped at the start
// and end of a line. Groups are closed before a paragraph, cell or row ends.
//
// Tables. Rows of the outermost table become RTF rows: the row's cells are
// written first and its row definition (\trowd, the cell boundaries, \intbl)
// is put in front of them once the row ends and its cells are counted.
// Tables inside a cell become paragraphs of the cell.
#include "richtext/loading/html_to_rtf.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "platform/code_page.h"
#include "platform/html_entities.h"
#include "platform/reused_buffer.h"

namespace tovra {
namespace {

constexpr std::string_view kHeaderStart =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl;";
// e-Sword's sixteen colours as entries of the colour table.
constexpr std::string_view kEswordColourEntries =
    "\\red0\\green0\\blue0;\\red0\\green0\\blue255;\\red0\\green255\\blue255;"
    "\\red0\\green255\\blue0;"
    "\\red255\\green0\\blue255;\\red255\\green0\\blue0;\\red255\\green255\\blue0;"
    "\\red255\\green255\\blue255;"
    "\\red0\\green0\\blue128;\\red0\\green128\\blue128;\\red0\\green128\\blue0;"
    "\\red128\\green0\\blue128;"
    "\\red128\\green0\\blue0;\\red128\\green128\\blue0;\\red128\\green128\\blue128;"
    "\\red192\\green192\\blue192;";
constexpr std::string_view kHeaderEnd = "}\\fs20 ";

constexpr TColor Rgb(uint32_t r, uint32_t g, uint32_t b) { return r | g << 8 | b << 16; }

// e-Sword's colours, entries 1 to 16 of the colour table.
constexpr TColor kEswordColours[] = {
    Rgb(0, 0, 0),     Rgb(0, 0, 255),   Rgb(0, 255, 255),   Rgb(0, 255, 0),
    Rgb(255, 0, 255), Rgb(255, 0, 0),   Rgb(255, 255, 0),   Rgb(255, 255, 255),
    Rgb(0, 0, 128),   Rgb(0, 128, 128), Rgb(0, 128, 0),     Rgb(128, 0, 128),
    Rgb(128, 0, 0),   Rgb(128, 128, 0), Rgb(128, 128, 128), Rgb(192, 192, 192),
};
constexpr int32_t kFirstExtraColour = static_cast<int32_t>(std::size(kEswordColours)) + 1;
constexpr int32_t kRed = 6, kBlue = 2, kDarkGreen = 11;
// Further colours of one text (or of the notes of one entry) beyond which
// colours are dropped.
constexpr size_t kMaxExtraColours = 256;

// The sixteen colour names of HTML 4.
struct TNamedColour {
    std::string_view name;
    TColor colour;
};
constexpr TNamedColour kColourNames[] = {
    {"aqua", Rgb(0, 255, 255)},     {"black", Rgb(0, 0, 0)},      {"blue", Rgb(0, 0, 255)},
    {"fuchsia", Rgb(255, 0, 255)},  {"gray", Rgb(128, 128, 128)}, {"green", Rgb(0, 128, 0)},
    {"lime", Rgb(0, 255, 0)},       {"maroon", Rgb(128, 0, 0)},   {"navy", Rgb(0, 0, 128)},
    {"olive", Rgb(128, 128, 0)},    {"purple", Rgb(128, 0, 128)}, {"red", Rgb(255, 0, 0)},
    {"silver", Rgb(192, 192, 192)}, {"teal", Rgb(0, 128, 128)},   {"white", Rgb(255, 255, 255)},
    {"yellow", Rgb(255, 255, 0)},
};

// Cells of a row beyond which further cells continue the last one, as
// paragraphs: RTF rows hold at most 63.
constexpr uint32_t kMaxRowCells = 63;
constexpr uint32_t kRowWidthTwips = 9000;

enum class TTag : uint8_t {
    Unknown,
    // formatting
    B,
    Strong,
    I,
    Em,
    U,
    Sup,
    Sub,
    Font,
    Red,
    Blu,
    Num,
    Not,
    H1,
    H2,
    H3,
    H4,
    H5,
    H6,
    // blocks and structure
    P,
    Div,
    Blockquote,
    Li,
    Ul,
    Ol,
    Tr,
    Td,
    Th,
    Hr,
    Table,
    Br,
    Img,
    // dropped with their content
    Script,
    Style,
    Head,
    Title,
    Count
};

struct TTagName {
    std::string_view name;
    TTag tag;
};

// Every name has at most eight characters but "blockquote".
constexpr TTagName kTagNames[] = {
    {"b", TTag::B},           {"blockquote", TTag::Blockquote},
    {"blu", TTag::Blu},       {"br", TTag::Br},
    {"div", TTag::Div},       {"em", TTag::Em},
    {"font", TTag::Font},     {"h1", TTag::H1},
    {"h2", TTag::H2},         {"h3", TTag::H3},
    {"h4", TTag::H4},         {"h5", TTag::H5},
    {"h6", TTag::H6},         {"head", TTag::Head},
    {"hr", TTag::Hr},         {"i", TTag::I},
    {"img", TTag::Img},       {"li", TTag::Li},
    {"not", TTag::Not},       {"num", TTag::Num},
    {"ol", TTag::Ol},         {"p", TTag::P},
    {"red", TTag::Red},       {"script", TTag::Script},
    {"strong", TTag::Strong}, {"style", TTag::Style},
    {"sub", TTag::Sub},       {"sup", TTag::Sup},
    {"table", TTag::Table},   {"td", TTag::Td},
    {"th", TTag::Th},         {"title", TTag::Title},
    {"tr", TTag::Tr},         {"u", TTag::U},
    {"ul", TTag::Ul},
};

constexpr char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr int HexValue(char c) {
    return IsDigit(c)               ? c - '0'
           : (c >= 'a' && c <= 'f') ? c - 'a' + 10
           : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                    : -1;
}
// HTML's white space: space, tab, line feed, form feed, carriage return.
constexpr bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

bool EqualsLower(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (Lower(text[i]) != lower[i]) return false;
    return true;
}

// A tag name of up to eight letters or digits in lower case, packed into a
// number, so that names compare without a call; 0 for a longer name.
constexpr uint64_t PackedName(std::string_view name) {
    if (name.size() > 8) return 0;
    uint64_t packed = 0;
    for (const char c : name) packed = packed << 8 | static_cast<unsigned char>(Lower(c));
    return packed;
}

TTag TagOf(std::string_view name) {
    struct TPacked {
        uint64_t name;
        TTag tag;
    };
    static const auto kPacked = [] {
        std::array<TPacked, std::size(kTagNames)> packed{};
        for (size_t i = 0; i < packed.size(); ++i)
            packed[i] = {PackedName(kTagNames[i].name), kTagNames[i].tag};
        std::sort(packed.begin(), packed.end(),
                  [](const TPacked& a, const TPacked& b) { return a.name < b.name; });
        return packed;
    }();
    if (name.size() > 8) return EqualsLower(name, "blockquote") ? TTag::Blockquote : TTag::Unknown;
    const uint64_t key = PackedName(name);
    const auto* it = std::lower_bound(kPacked.begin(), kPacked.end(), key,
                                      [](const TPacked& t, uint64_t k) { return t.name < k; });
    return it != kPacked.end() && it->name == key ? it->tag : TTag::Unknown;
}

// The colour an attribute value names: one of the sixteen names, #RGB or
// #RRGGBB; false for anything else.
bool ParseColour(std::string_view value, TColor& colour) {
    while (!value.empty() && IsSpace(value.front())) value.remove_prefix(1);
    while (!value.empty() && IsSpace(value.back())) value.remove_suffix(1);
    if (!value.empty() && value.front() == '#') {
        value.remove_prefix(1);
        if (value.size() != 3 && value.size() != 6) return false;
        uint32_t channel[3];
        const size_t digits = value.size() / 3;
        for (size_t i = 0; i < 3; ++i) {
            uint32_t v = 0;
            for (size_t d = 0; d < digits; ++d) {
                const int h = HexValue(value[i * digits + d]);
                if (h < 0) return false;
                v = v * 16 + static_cast<uint32_t>(h);
            }
            channel[i] = digits == 1 ? v * 17 : v;
        }
        colour = Rgb(channel[0], channel[1], channel[2]);
        return true;
    }
    for (const TNamedColour& named : kColourNames) {
        if (EqualsLower(value, named.name)) {
            colour = named.colour;
            return true;
        }
    }
    return false;
}

// Whether a style attribute says display:inline or display:inline-block.
bool StyleIsInline(std::string_view style) {
    auto trim = [](std::string_view s) {
        while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
        while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
        return s;
    };
    bool inlineDisplay = false;
    while (!style.empty()) {
        const size_t semicolon = std::min(style.find(';'), style.size());
        const std::string_view declaration = style.substr(0, semicolon);
        style.remove_prefix(std::min(semicolon + 1, style.size()));
        const size_t colon = declaration.find(':');
        if (colon == std::string_view::npos ||
            !EqualsLower(trim(declaration.substr(0, colon)), "display"))
            continue;
        std::string_view value = trim(declaration.substr(colon + 1));
        if (value.size() >= 10 && EqualsLower(value.substr(value.size() - 10), "!important"))
            value = trim(value.substr(0, value.size() - 10));
        inlineDisplay = EqualsLower(value, "inline") || EqualsLower(value, "inline-block");
    }
    return inlineDisplay;
}

void AppendNumber(uint64_t n, std::string& out) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out.append(digits, static_cast<size_t>(end - digits));
}

void AppendColourTable(const THtmlColours& colours, std::string& out) {
    for (const TColor c : colours) {
        out += "\\red";
        AppendNumber(c & 0xFF, out);
        out += "\\green";
        AppendNumber((c >> 8) & 0xFF, out);
        out += "\\blue";
        AppendNumber((c >> 16) & 0xFF, out);
        out += ';';
    }
}

enum TProp : uint8_t { kBold, kItalic, kUnderline, kColour, kVShift, kSize, kPropCount };

// An open formatting tag.
struct TElement {
    TTag tag;
    bool open;
    uint8_t carries;  // the properties its group writes
    uint8_t defines;  // those it changed when it opened
    uint32_t serial;  // unique within one translation
    int32_t value[kPropCount];
    int32_t outerSameTag;               // the open tag of the same name below, or -1
    int32_t outerDefining[kPropCount];  // the tag below that defined the property, or -1
};

struct TList {
    bool ordered;
    uint64_t items;
};

// What a translation needs besides its input and output, kept per thread so
// that translating an entry allocates nothing once it has been done.
struct TScratch {
    std::vector<TElement> elements;
    std::vector<TList> lists;
    std::vector<uint8_t> divs;  // per open div: 1 when it is inline
    THtmlColours colours;
    std::string probe;
};

TScratch& Scratch() {
    static thread_local TScratch scratch;
    return scratch;
}

// What a very long text made large gives its room back, so that a thread
// does not keep memory in proportion to the longest text it looked at. (The
// stacks hold at most kMaxHtmlNesting entries.)
void LetGoOfLargeScratch(TScratch& scratch) { LetGoIfLarge(scratch.probe); }

class TTranslator {
  public:
    TTranslator(std::string_view in, THtmlColours& colours, std::string& out, TScratch& scratch,
                bool stopAtText)
        : in_(in),
          n_(in.size()),
          out_(out),
          colours_(colours),
          elements_(scratch.elements),
          lists_(scratch.lists),
          divs_(scratch.divs),
          stopAtText_(stopAtText) {
        elements_.clear();
        lists_.clear();
        divs_.clear();
        topOfTag_.fill(-1);
        topDefining_.fill(-1);
        lastGt_ = in_.rfind('>');
        // Tags whose quoted values do not close are read again without
        // regard to quotes; once that has cost this much, quotes are no
        // longer honoured at all, so that no text takes more than linear time.
        scanBudget_ = 2 * n_ + 4096;
        noEndTagFrom_.fill(std::string_view::npos);
    }

    bool Run() {
        if (!stopAtText_) out_.reserve(out_.size() + n_ + n_ / 4 + 64);
        while (pos_ < n_ && !(stopAtText_ && hasText_)) {
            const char c = in_[pos_];
            if (c == '<') {
                Tag();
            } else if (c == '&') {
                Reference();
            } else if (IsSpace(c)) {
                while (pos_ < n_ && IsSpace(in_[pos_])) ++pos_;
                Whitespace();
            } else if (c == '\\' || c == '{' || c == '}') {
                ++pos_;
                Character(static_cast<unsigned char>(c));
            } else {
                PlainRun();
            }
        }
        if (tableDepth_ > 0) EndRow();
        CloseAllGroups();
        return hasText_;
    }

    // The highest entry of the colour table the RTF refers to; 0 for none.
    int32_t HighestColour() const { return highestColour_; }

  private:
    // ------------------------------------------------------------- text

    // Bytes written as they are: everything but markup, references, white
    // space and the bytes RTF escapes.
    static bool IsPlain(char c) {
        return c != '<' && c != '&' && c != '\\' && c != '{' && c != '}' && !IsSpace(c);
    }

    void PlainRun() {
        size_t end = pos_;
        bool visible = false;
        while (end < n_ && IsPlain(in_[end])) {
            visible = visible || static_cast<unsigned char>(in_[end]) > 0x20;
            ++end;
        }
        BeginContent();
        out_.append(in_.data() + pos_, end - pos_);
        hasText_ = hasText_ || visible;
        pos_ = end;
    }

    void Character(char32_t cp) {
        if (cp < 0x80 && IsSpace(static_cast<char>(cp))) {
            Whitespace();
            return;
        }
        BeginContent();
        if (cp == '\\') {
            out_ += "\\'5c";
        } else if (cp == '{') {
            out_ += "\\'7b";
        } else if (cp == '}') {
            out_ += "\\'7d";
        } else if (cp < 0x80) {
            out_ += static_cast<char>(cp);
        } else if (const int b = AnsiByteOf(cp); b >= 0) {
            out_ += static_cast<char>(b);
        } else {
            out_ += "\\u";
            AppendNumber(cp, out_);
            out_ += '?';
        }
        hasText_ = hasText_ || cp > 0x20;
    }

    void Literal(char c) {
        ++pos_;
        Character(static_cast<unsigned char>(c));
    }

    // "&name;", "&#N;" or "&#xH;"; anything else is an ampersand.
    void Reference() {
        size_t p = pos_ + 1;
        char32_t cp = 0;
        if (p < n_ && in_[p] == '#') {
            ++p;
            const bool hex = p < n_ && (in_[p] == 'x' || in_[p] == 'X');
            if (hex) ++p;
            const size_t digits = p;
            uint32_t value = 0;
            for (; p < n_; ++p) {
                const int d = hex ? HexValue(in_[p]) : IsDigit(in_[p]) ? in_[p] - '0' : -1;
                if (d < 0) break;
                value = std::min<uint32_t>(value * (hex ? 16 : 10) + static_cast<uint32_t>(d),
                                           0x110000);
            }
            if (p == digits || p >= n_ || in_[p] != ';') return Literal('&');
            const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
            cp = value == 0 || surrogate || value > 0x10FFFF ? 0xFFFD : value;
        } else {
            const size_t name = p;
            while (p < n_ && p - name <= kLongestHtmlEntityName &&
                   (IsLetter(in_[p]) || IsDigit(in_[p])))
                ++p;
            if (p >= n_ || in_[p] != ';') return Literal('&');
            cp = HtmlEntityCharacter(in_.substr(name, p - name));
            if (cp == 0) return Literal('&');
        }
        pos_ = p + 1;
        Character(cp);
    }

    // ------------------------------------------------------------- tags

    void Tag() {
        size_t p = pos_ + 1;
        if (p < n_ && in_[p] == '!') return Declaration();
        if (p < n_ && in_[p] == '?') return SkipToTagEnd(pos_);
        const bool end = p < n_ && in_[p] == '/';
        if (end) ++p;
        // Without a ">" after it, no "<" starts a tag.
        if (p >= n_ || !IsLetter(in_[p]) || lastGt_ == std::string_view::npos || p > lastGt_)
            return Literal('<');
        const size_t nameStart = p;
        while (p < n_ && !IsSpace(in_[p]) && in_[p] != '/' && in_[p] != '>') ++p;
        const TTag tag = TagOf(in_.substr(nameStart, p - nameStart));
        color_ = style_ = {};
        hasColor_ = hasStyle_ = false;
        const size_t close = TagEnd(p);
        if (close == std::string_view::npos) return Literal('<');
        pos_ = close + 1;
        if (end) {
            EndTag(tag);
        } else {
            StartTag(tag);
        }
    }

    // "<!-- ... -->", else a declaration such as "<!DOCTYPE ...>" up to ">".
    void Declaration() {
        if (in_.substr(pos_, 4) == "<!--") {
            const size_t end = FindCommentEnd(pos_ + 2);
            if (end != std::string_view::npos) {
                pos_ = end + 3;
                return;
            }
        }
        SkipToTagEnd(pos_);
    }

    void SkipToTagEnd(size_t from) {
        const size_t gt = NextGt(from);
        if (gt == std::string_view::npos) return Literal('<');
        pos_ = gt + 1;
    }

    size_t NextGt(size_t from) const {
        if (lastGt_ == std::string_view::npos || from > lastGt_) return std::string_view::npos;
        return static_cast<size_t>(
            static_cast<const char*>(std::memchr(in_.data() + from, '>', lastGt_ + 1 - from)) -
            in_.data());
    }

    size_t FindCommentEnd(size_t from) {
        if (from >= noCommentEndFrom_) return std::string_view::npos;
        const size_t end = in_.find("-->", from);
        if (end == std::string_view::npos) noCommentEndFrom_ = from;
        return end;
    }

    // The ">" that ends the tag whose attributes start at `p`: the first
    // one outside quoted attribute values, or, when that leaves quotes
    // unclosed or finds none, the first one at all. Notes the attributes
    // "color" and "style" on the way.
    size_t TagEnd(size_t p) {
        if (lastGt_ == std::string_view::npos || p > lastGt_) return std::string_view::npos;
        const size_t start = p;
        if (quotesHonoured_) {
            while (p <= lastGt_) {
                const char c = in_[p];
                if (c == '>') return p;
                if (IsSpace(c) || c == '/') {
                    ++p;
                    continue;
                }
                const size_t nameStart = p++;
                while (p < n_ && !IsSpace(in_[p]) && in_[p] != '/' && in_[p] != '>' &&
                       in_[p] != '=')
                    ++p;
                const std::string_view name = in_.substr(nameStart, p - nameStart);
                size_t q = p;
                while (q < n_ && IsSpace(in_[q])) ++q;
                if (q >= n_ || in_[q] != '=') {
                    p = q;
                    continue;
                }
                ++q;
                while (q < n_ && IsSpace(in_[q])) ++q;
                std::string_view value;
                if (q < n_ && (in_[q] == '"' || in_[q] == '\'')) {
                    const size_t last = LastQuote(in_[q]);
                    if (last == std::string_view::npos || last <= q) break;
                    const size_t closing = in_.find(in_[q], q + 1);
                    value = in_.substr(q + 1, closing - q - 1);
                    p = closing + 1;
                } else {
                    size_t v = q;
                    while (v < n_ && !IsSpace(in_[v]) && in_[v] != '>') ++v;
                    value = in_.substr(q, v - q);
                    p = v;
                }
                NoteAttribute(name, value);
            }
            // No end outside quotes: read again without regard to them.
            color_ = style_ = {};
            hasColor_ = hasStyle_ = false;
            const size_t spent = p - start;
            scanBudget_ = spent >= scanBudget_ ? 0 : scanBudget_ - spent;
            if (scanBudget_ == 0) quotesHonoured_ = false;
        }
        return NextGt(start);
    }

    // The position of the last quote character of its kind, found on first
    // use.
    size_t LastQuote(char quote) {
        const size_t kind = quote == '"' ? 0 : 1;
        if (!lastQuoteFound_[kind]) {
            lastQuote_[kind] = in_.rfind(quote);
            lastQuoteFound_[kind] = true;
        }
        return lastQuote_[kind];
    }

    void NoteAttribute(std::string_view name, std::string_view value) {
        if (!hasColor_ && EqualsLower(name, "color")) {
            color_ = value;
            hasColor_ = true;
        } else if (!hasStyle_ && EqualsLower(name, "style")) {
            style_ = value;
            hasStyle_ = true;
        }
    }

    void StartTag(TTag tag) {
        switch (tag) {
            case TTag::B:
            case TTag::Strong: return Open(tag, {{kBold, 1}});
            case TTag::I:
            case TTag::Em: return Open(tag, {{kItalic, 1}});
            case TTag::U: return Open(tag, {{kUnderline, 1}});
            case TTag::Sup: return Open(tag, {{kVShift, 1}});
            case TTag::Sub: return Open(tag, {{kVShift, -1}});
            case TTag::Red: return Open(tag, {{kColour, kRed}});
            case TTag::Blu: return Open(tag, {{kColour, kBlue}});
            case TTag::Num: return Open(tag, {{kColour, kDarkGreen}});
            case TTag::Not: return Open(tag, {{kColour, kRed}, {kVShift, 1}});
            case TTag::Font: return StartFont();
            case TTag::H1:
            case TTag::H2:
            case TTag::H3:
            case TTag::H4:
            case TTag::H5:
            case TTag::H6: return StartHeading(tag);
            case TTag::Div: return StartDiv();
            case TTag::P:
            case TTag::Blockquote:
            case TTag::Hr: return BlockBoundary();
            case TTag::Ul:
            case TTag::Ol: return StartList(tag);
            case TTag::Li: return ListItem();
            case TTag::Table: return StartTable();
            case TTag::Tr:
                if (tableDepth_ == 1) return EndRow();
                return BlockBoundary();
            case TTag::Td:
            case TTag::Th:
                if (tableDepth_ == 1) return StartCell();
                return BlockBoundary();
            case TTag::Br: return Line();
            case TTag::Script:
            case TTag::Style:
            case TTag::Head:
            case TTag::Title: return SkipContent(tag);
            case TTag::Img:
            case TTag::Unknown:
            case TTag::Count: return;
        }
    }

    void EndTag(TTag tag) {
        switch (tag) {
            case TTag::B:
            case TTag::Strong:
            case TTag::I:
            case TTag::Em:
            case TTag::U:
            case TTag::Sup:
            case TTag::Sub:
            case TTag::Red:
            case TTag::Blu:
            case TTag::Num:
            case TTag::Not:
            case TTag::Font: return Close(tag);
            case TTag::H1:
            case TTag::H2:
            case TTag::H3:
            case TTag::H4:
            case TTag::H5:
            case TTag::H6: Close(tag); return BlockBoundary();
            case TTag::Div: return EndDiv();
            case TTag::P:
            case TTag::Blockquote:
            case TTag::Hr:
            case TTag::Li: return BlockBoundary();
            case TTag::Ul:
            case TTag::Ol: return EndList();
            case TTag::Table: return EndTable();
            case TTag::Tr:
                if (tableDepth_ == 1) return EndRow();
                return BlockBoundary();
            case TTag::Td:
            case TTag::Th:
                if (tableDepth_ == 1) return EndCell();
                return BlockBoundary();
            case TTag::Br:
                // Read as a line break, as browsers do.
                return Line();
            case TTag::Img:
            case TTag::Script:
            case TTag::Style:
            case TTag::Head:
            case TTag::Title:
            case TTag::Unknown:
            case TTag::Count: return;
        }
    }

    // A font's colour, when it names one.
    void StartFont() {
        TColor colour;
        int32_t index = -1;
        if (hasColor_ && ParseColour(color_, colour)) index = ColourIndex(colour);
        if (index < 0) return Open(TTag::Font, {});
        Open(TTag::Font, {{kColour, index}});
    }

    // A heading is a block of its own, bold, in a size by its level.
    void StartHeading(TTag tag) {
        static constexpr int32_t kSizes[] = {32, 28, 24, 22, 20, 20};
        BlockBoundary();
        Open(tag,
             {{kBold, 1}, {kSize, kSizes[static_cast<int>(tag) - static_cast<int>(TTag::H1)]}});
    }

    // A div is a block unless its style shows it inline; the end tag needs
    // to know which, so every div is remembered (those nested too deep only
    // counted).
    void StartDiv() {
        const bool inlineDiv = hasStyle_ && StyleIsInline(style_);
        if (divs_.size() < kMaxHtmlNesting) {
            divs_.push_back(inlineDiv ? 1 : 0);
        } else {
            ++divOverflow_;
        }
        if (!inlineDiv) BlockBoundary();
    }

    void EndDiv() {
        bool inlineDiv = false;
        if (divOverflow_ > 0) {
            --divOverflow_;
        } else if (!divs_.empty()) {
            inlineDiv = divs_.back() != 0;
            divs_.pop_back();
        }
        if (!inlineDiv) BlockBoundary();
    }

    void StartList(TTag tag) {
        BlockBoundary();
        if (lists_.size() < kMaxHtmlNesting) {
            lists_.push_back({tag == TTag::Ol, 0});
        } else {
            ++listOverflow_;
        }
    }

    void EndList() {
        if (listOverflow_ > 0) {
            --listOverflow_;
        } else if (!lists_.empty()) {
            lists_.pop_back();
        }
        BlockBoundary();
    }

    // Skips the content of an element that shows nothing, up to its end
    // tag, which is then read as any tag. Without an end tag only the start
    // tag goes.
    void SkipContent(TTag tag) {
        const std::string_view name = tag == TTag::Script  ? "script"
                                      : tag == TTag::Style ? "style"
                                      : tag == TTag::Head  ? "head"
                                                           : "title";
        size_t& noEndFrom =
            noEndTagFrom_[static_cast<size_t>(tag) - static_cast<size_t>(TTag::Script)];
        if (pos_ >= noEndFrom) return;
        for (size_t p = pos_; (p = in_.find("</", p)) != std::string_view::npos; p += 2) {
            const size_t after = p + 2 + name.size();
            if (after > n_) break;
            if (EqualsLower(in_.substr(p + 2, name.size()), name) &&
                (after == n_ || IsSpace(in_[after]) || in_[after] == '/' || in_[after] == '>')) {
                pos_ = p;
                return;
            }
        }
        noEndFrom = pos_;
    }

    // ------------------------------------------------------- formatting

    void Open(TTag tag, std::initializer_list<std::pair<TProp, int32_t>> props) {
        if (elements_.size() >= kMaxHtmlNesting) return;
        TElement e{};
        e.tag = tag;
        e.open = true;
        e.serial = ++serial_;
        e.outerSameTag = topOfTag_[static_cast<size_t>(tag)];
        const auto at = static_cast<int32_t>(elements_.size());
        for (const auto& [prop, value] : props) {
            e.carries |= static_cast<uint8_t>(1u << prop);
            e.value[prop] = value;
            if (value == Effective(prop)) continue;
            e.defines |= static_cast<uint8_t>(1u << prop);
            e.outerDefining[prop] = Defining(prop);
            topDefining_[prop] = at;
            groupsStale_ = true;
        }
        elements_.push_back(e);
        topOfTag_[static_cast<size_t>(tag)] = at;
    }

    void Close(TTag tag) {
        const int32_t at = topOfTag_[static_cast<size_t>(tag)];
        if (at < 0) return;
        TElement& e = elements_[static_cast<size_t>(at)];
        e.open = false;
        topOfTag_[static_cast<size_t>(tag)] = e.outerSameTag;
        if (e.defines) groupsStale_ = true;
        // Closed tags at the top of the stack go, and the properties they
        // defined fall back to the tags below.
        size_t size = elements_.size();
        while (size > 0 && !elements_[size - 1].open) --size;
        if (size == elements_.size()) return;
        for (int p = 0; p < kPropCount; ++p) {
            int32_t& top = topDefining_[p];
            while (top >= 0 &&
                   (static_cast<size_t>(top) >= size || !elements_[static_cast<size_t>(top)].open))
                top = elements_[static_cast<size_t>(top)].outerDefining[p];
        }
        elements_.resize(size);
    }

    // The open tag that defines the property, or -1.
    int32_t Defining(int p) {
        int32_t& top = topDefining_[p];
        while (top >= 0 && !elements_[static_cast<size_t>(top)].open)
            top = elements_[static_cast<size_t>(top)].outerDefining[p];
        return top;
    }

    int32_t Effective(int p) {
        const int32_t at = Defining(p);
        return at < 0 ? 0 : elements_[static_cast<size_t>(at)].value[p];
    }

    int32_t ColourIndex(TColor colour) {
        for (size_t i = 0; i < std::size(kEswordColours); ++i)
            if (kEswordColours[i] == colour) return static_cast<int32_t>(i) + 1;
        const auto it = std::find(colours_.begin(), colours_.end(), colour);
        if (it != colours_.end())
            return kFirstExtraColour + static_cast<int32_t>(it - colours_.begin());
        if (colours_.size() >= kMaxExtraColours) return -1;
        colours_.push_back(colour);
        return kFirstExtraColour + static_cast<int32_t>(colours_.size()) - 1;
    }

    // The tags whose groups should be open, outermost first; returns their
    // count.
    size_t WantedGroups(std::array<int32_t, kPropCount>& wanted) {
        size_t count = 0;
        for (int p = 0; p < kPropCount; ++p) {
            const int32_t at = Defining(p);
            if (at >= 0 && std::find(wanted.begin(), wanted.begin() + static_cast<long>(count),
                                     at) == wanted.begin() + static_cast<long>(count))
                wanted[count++] = at;
        }
        std::sort(wanted.begin(), wanted.begin() + static_cast<long>(count));
        return count;
    }

    // How many of the open groups are those of the first wanted tags.
    size_t GroupsToKeep(const std::array<int32_t, kPropCount>& wanted, size_t count) const {
        size_t keep = 0;
        while (keep < openGroups_ && keep < count &&
               groupSerials_[keep] == elements_[static_cast<size_t>(wanted[keep])].serial)
            ++keep;
        return keep;
    }

    void CloseGroupsFrom(size_t keep) {
        while (openGroups_ > keep) {
            out_ += '}';
            --openGroups_;
        }
    }

    // Opens and closes groups so that the open ones are those of the tags
    // that define the formatting now.
    void SyncGroups() {
        if (!groupsStale_) return;
        std::array<int32_t, kPropCount> wanted;
        const size_t count = WantedGroups(wanted);
        CloseGroupsFrom(GroupsToKeep(wanted, count));
        for (size_t i = openGroups_; i < count; ++i) {
            const TElement& e = elements_[static_cast<size_t>(wanted[i])];
            WriteGroupStart(e);
            groupSerials_[openGroups_++] = e.serial;
        }
        groupsStale_ = false;
    }

    // Closes the groups of tags that no longer define the formatting, but
    // opens none: white space keeps the formatting of the text before it
    // unless that has ended.
    void CloseEndedGroups() {
        if (!groupsStale_) return;
        std::array<int32_t, kPropCount> wanted;
        const size_t count = WantedGroups(wanted);
        CloseGroupsFrom(GroupsToKeep(wanted, count));
    }

    void CloseAllGroups() {
        if (openGroups_ == 0) return;
        CloseGroupsFrom(0);
        groupsStale_ = true;
    }

    void WriteGroupStart(const TElement& e) {
        out_ += '{';
        auto has = [&e](TProp p) { return (e.carries >> p) & 1u; };
        if (has(kBold)) out_ += "\\b";
        if (has(kItalic)) out_ += "\\i";
        if (has(kUnderline)) out_ += "\\ul";
        if (has(kColour)) {
            out_ += "\\cf";
            AppendNumber(static_cast<uint64_t>(e.value[kColour]), out_);
            highestColour_ = std::max(highestColour_, e.value[kColour]);
        }
        if (has(kVShift)) out_ += e.value[kVShift] > 0 ? "\\super" : "\\sub";
        if (has(kSize)) {
            out_ += "\\fs";
            AppendNumber(static_cast<uint64_t>(e.value[kSize]), out_);
        }
        out_ += ' ';
    }

    // ----------------------------------------------------------- blocks

    // What comes before any content: the paragraph break of a block ended
    // before it, "\pard" after a table, the cell it goes into inside a
    // table, the space before it and its groups.
    void BeginContent() {
        if (pendingBreak_) {
            pendingBreak_ = false;
            pendingSpace_ = false;
            CloseAllGroups();
            out_ += "\\par ";
            paraHasContent_ = false;
        }
        if (tableDepth_ > 0) {
            if (!rowOpen_) StartRow();
            if (!cellOpen_) OpenCell();
        } else if (afterTable_) {
            CloseAllGroups();
            out_ += "\\pard ";
            afterTable_ = false;
        }
        if (pendingSpace_) {
            out_ += ' ';
            pendingSpace_ = false;
        }
        SyncGroups();
        paraHasContent_ = true;
        atLineStart_ = false;
    }

    void Whitespace() {
        if (!paraHasContent_ || atLineStart_ || pendingBreak_ || pendingSpace_) return;
        CloseEndedGroups();
        pendingSpace_ = true;
    }

    void BlockBoundary() {
        if (paraHasContent_) pendingBreak_ = true;
        pendingSpace_ = false;
    }

    void Line() {
        pendingSpace_ = false;
        BeginContent();
        out_ += "\\line ";
        atLineStart_ = true;
    }

    void ListItem() {
        BlockBoundary();
        BeginContent();
        if (listOverflow_ == 0 && !lists_.empty() && lists_.back().ordered) {
            AppendNumber(++lists_.back().items, out_);
            out_ += ". ";
        } else {
            out_ += "\\'95 ";
        }
        atLineStart_ = true;
    }

    // ----------------------------------------------------------- tables

    void StartTable() {
        if (tableDepth_ == 0) {
            // The paragraph before the table ends here, not in its first cell.
            if (paraHasContent_) {
                CloseAllGroups();
                out_ += "\\par ";
            }
            paraHasContent_ = pendingBreak_ = pendingSpace_ = false;
        } else {
            BlockBoundary();
        }
        ++tableDepth_;
    }

    void EndTable() {
        if (tableDepth_ == 0) return BlockBoundary();
        if (tableDepth_ == 1)
            EndRow();
        else
            BlockBoundary();
        --tableDepth_;
    }

    void StartRow() {
        CloseAllGroups();
        rowStart_ = out_.size();
        rowOpen_ = true;
        rowCells_ = 0;
        afterTable_ = false;
    }

    void OpenCell() {
        cellOpen_ = true;
        paraHasContent_ = pendingBreak_ = pendingSpace_ = atLineStart_ = false;
    }

    // Whether the open cell is the last a row may have; further cells
    // continue it.
    bool LastCellOpen() const { return cellOpen_ && rowCells_ + 1 >= kMaxRowCells; }

    void StartCell() {
        if (!rowOpen_) {
            StartRow();
        } else if (cellOpen_) {
            if (LastCellOpen()) return BlockBoundary();
            CloseCell();
        }
        OpenCell();
    }

    void EndCell() {
        if (!LastCellOpen()) CloseCell();
    }

    void CloseCell() {
        if (!cellOpen_) return;
        CloseAllGroups();
        out_ += "\\cell ";
        cellOpen_ = false;
        ++rowCells_;
        paraHasContent_ = pendingBreak_ = pendingSpace_ = false;
    }

    void EndRow() {
        if (!rowOpen_) return;
        CloseCell();
        rowOpen_ = false;
        if (rowCells_ == 0) return;
        out_ += "\\row ";
        std::string definition = "\\trowd";
        for (uint32_t i = 1; i <= rowCells_; ++i) {
            definition += "\\cellx";
            AppendNumber(static_cast<uint64_t>(kRowWidthTwips) * i / rowCells_, definition);
        }
        definition += "\\intbl ";
        out_.insert(rowStart_, definition);
        afterTable_ = true;
    }

    std::string_view in_;
    size_t n_;
    size_t pos_ = 0;
    std::string& out_;
    THtmlColours& colours_;
    std::vector<TElement>& elements_;
    std::vector<TList>& lists_;
    std::vector<uint8_t>& divs_;
    const bool stopAtText_;
    bool hasText_ = false;
    int32_t highestColour_ = 0;

    // Tags.
    size_t lastGt_, lastQuote_[2] = {};
    bool lastQuoteFound_[2] = {false, false};
    size_t scanBudget_;
    bool quotesHonoured_ = true;
    size_t noCommentEndFrom_ = std::string_view::npos;
    std::array<size_t, 4> noEndTagFrom_;
    std::string_view color_, style_;
    bool hasColor_ = false, hasStyle_ = false;

    // Formatting.
    std::array<int32_t, static_cast<size_t>(TTag::Count)> topOfTag_;
    std::array<int32_t, kPropCount> topDefining_;
    uint32_t serial_ = 0;
    std::array<uint32_t, kPropCount> groupSerials_{};
    size_t openGroups_ = 0;
    bool groupsStale_ = false;

    // Blocks, lists, tables.
    bool paraHasContent_ = false, pendingBreak_ = false, pendingSpace_ = false,
         atLineStart_ = false;
    bool afterTable_ = false;
    size_t listOverflow_ = 0, divOverflow_ = 0;
    size_t tableDepth_ = 0;
    bool rowOpen_ = false, cellOpen_ = false;
    size_t rowStart_ = 0;
    uint32_t rowCells_ = 0;
};

}  // namespace

void AppendHtmlRtfHeader(const THtmlColours& colours, std::string& rtf) {
    rtf += kHeaderStart;
    rtf += kEswordColourEntries;
    AppendColourTable(colours, rtf);
    rtf += kHeaderEnd;
}

// The header holds as much of the colour table as the body refers to: a
// document that refers to no colour reads the same without the entries, and
// reading them takes longer than the rest of a short verse. The body is
// written after the whole header, which is then cut down (or given the
// further colours) in place, so that no second copy of a long text is made.
bool HtmlToRtf(std::string_view html, std::string& rtf) {
    TScratch& scratch = Scratch();
    scratch.colours.clear();
    rtf.clear();
    rtf += kHeaderStart;
    const size_t entries = rtf.size();
    rtf += kEswordColourEntries;
    rtf += kHeaderEnd;
    TTranslator translator(html, scratch.colours, rtf, scratch, false);
    const bool text = translator.Run();
    rtf += '}';
    if (!scratch.colours.empty()) {
        std::string further;
        AppendColourTable(scratch.colours, further);
        rtf.insert(entries + kEswordColourEntries.size(), further);
    } else {
        size_t used = 0;
        for (int32_t entry = 0; entry < translator.HighestColour(); ++entry)
            used = kEswordColourEntries.find(';', used) + 1;
        rtf.erase(entries + used, kEswordColourEntries.size() - used);
    }
    LetGoOfLargeScratch(scratch);
    return text;
}

bool AppendHtmlRtfBody(std::string_view html, THtmlColours& colours, std::string& rtf) {
    const size_t size = rtf.size(), colourCount = colours.size();
    TScratch& scratch = Scratch();
    const bool text = TTranslator(html, colours, rtf, scratch, false).Run();
    if (!text) {
        rtf.resize(size);
        colours.resize(colourCount);
    }
    LetGoOfLargeScratch(scratch);
    return text;
}

bool HtmlHasVisibleText(std::string_view html) {
    TScratch& scratch = Scratch();
    scratch.probe.clear();
    scratch.colours.clear();
    const bool text = TTranslator(html, scratch.colours, scratch.probe, scratch, true).Run();
    LetGoOfLargeScratch(scratch);
    return text;
}

}  // namespace tovra
