// The HTML writer. Each Write or WriteLine below is one call of the sink, so
// a failing sink leaves exactly the completed writes behind.
#include "richtext/document/html_writer.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/ansi_char_tables.h"
#include "platform/system_colors.h"
#include "richtext/document/table.h"

namespace tovra {

namespace {

// The line end that every WriteLine adds, so each line of the page ends in CR LF.
constexpr std::string_view kCrLf = "\r\n";

// Single digits are written directly. Anything else goes through to_chars, whose 24-byte buffer
// holds any long long with its sign, so -12 gives "-12".
void AppendInt(std::string& out, long long value) {
    if (value >= 0 && value <= 9) {  // font sizes, the commonest case
        out += static_cast<char>('0' + value);
        return;
    }
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, res.ptr);
}

// The colour text ("#RRGGBB") into `text`; its length, 0 for clNone.
size_t HtmlColorText(TColor color, char (&text)[7]) {
    if (color == clNone) return 0;
    uint32_t rgb;
    if (color == clWindowText) {
        rgb = 0;
    } else if (IsSystemColor(color)) {
        // The low byte of a system colour selects the platform's entry. That entry's RGB value is
        // then written like any other colour.
        rgb = SystemColorRgb(static_cast<int>(color & 0xFF));
    } else {
        rgb = color & 0xFFFFFF;
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    // The lowest byte becomes the first two hex digits: rgb 0x0080FF gives bytes {FF, 80, 00} and
    // the text "#FF8000".
    const uint8_t bytes[3] = {static_cast<uint8_t>(rgb), static_cast<uint8_t>(rgb >> 8),
                              static_cast<uint8_t>(rgb >> 16)};
    text[0] = '#';
    for (int i = 0; i < 3; ++i) {
        text[1 + 2 * i] = kHex[bytes[i] >> 4];
        text[2 + 2 * i] = kHex[bytes[i] & 15];
    }
    // `text` is a reference to an array of seven chars, so sizeof gives 7, the full "#RRGGBB"
    // length. No terminating zero is written.
    return sizeof text;
}

// Appends the colour text; false when it is empty (clNone).
bool AppendHtmlColor(std::string& out, TColor color) {
    char text[7];
    const size_t n = HtmlColorText(color, text);
    out.append(text, n);
    return n != 0;
}

// Short pieces of markup gathered on the stack and appended at once, as a
// tag is written from many pieces of a few bytes each.
class TTagBuffer {
  public:
    // Up to 64 bytes are held back from `out`. Nothing else may append to `out` while the buffer
    // lives, or the held bytes would land after that text.
    explicit TTagBuffer(std::string& out) : out_(out) {}
    // The destructor's flush puts the last gathered bytes into `out`, so a tag is complete only
    // once the buffer leaves scope.
    ~TTagBuffer() { Flush(); }
    TTagBuffer(const TTagBuffer&) = delete;
    TTagBuffer& operator=(const TTagBuffer&) = delete;

    void Put(std::string_view piece) {
        // A piece longer than the room left takes the slow path. For example, with 60 bytes
        // gathered, a 5-byte piece flushes them first.
        if (piece.size() > sizeof bytes_ - size_) return PutLong(piece);
        std::memcpy(bytes_ + size_, piece.data(), piece.size());
        size_ += piece.size();
    }
    void Flush() {
        out_.append(bytes_, size_);
        size_ = 0;
    }

  private:
    // A piece that does not fit: what is gathered goes first. (Kept out of
    // line, so that Put stays small enough to be inlined.)
    [[gnu::noinline]] void PutLong(std::string_view piece) {
        Flush();
        // A piece longer than the whole buffer, such as a long face name, goes straight to `out`
        // after the flush, which keeps the pieces in order.
        if (piece.size() > sizeof bytes_) {
            out_ += piece;
            return;
        }
        std::memcpy(bytes_, piece.data(), piece.size());
        size_ = piece.size();
    }

    std::string& out_;
    char bytes_[64];
    size_t size_ = 0;
};

// Gives the name written in the page's META tag for a charset number. A number not listed gives
// null, and then no META line is written.
const char* CharsetName(uint8_t charset) {
    switch (charset) {
        case 128: return "shift_jis";
        case 134: return "gb2312";
        case 136: return "big5";
        case 161: return "Windows-1253";
        case 162: return "Windows-1254";
        case 163: return "Windows-1258";
        case 177: return "Windows-1255";
        case 178: return "Windows-1256";
        case 186: return "Windows-1257";
        case 204: return "Windows-1251";
        case 222: return "Windows-874";
        case 238: return "Windows-1250";
        case 255: return "ascii";
        default: return nullptr;
    }
}

// The three tables are indexed alike. Opening walks them forward and closing walks them backward,
// so the tags nest.
constexpr TFontStyle kStyleOrder[] = {fsBold, fsItalic, fsUnderline, fsStrikeOut};
constexpr std::string_view kOpen[] = {"<B>", "<I>", "<U>", "<S>"};
constexpr std::string_view kClose[] = {"</B>", "</I>", "</U>", "</S>"};

// Opening tags of text style x; `base` null gives the absolute form. Returns
// whether a FONT tag was written; without `fontTags` none is. (A colour of
// clNone leaves " color=" without a value.)
bool AppendOpeningTags(std::string& out, const TFontInfo& x, const TFontInfo* base, bool fontTags) {
    // With a base, only what differs from it is written. With none, size, colour and face are all
    // written, so the FONT tag appears whenever fontTags is on.
    const bool size = !base || x.Size != base->Size;
    const bool color = !base || x.Color != base->Color;
    const bool face = !base || !EqualsIgnoringAnsiCase(x.FontName, base->FontName);
    const bool font = fontTags && (size || color || face);
    TTagBuffer tags(out);
    if (font) {
        tags.Put("<FONT");
        if (size) {
            tags.Put(" size=");
            char digits[24];
            // The point size is turned into an HTML size first, so 11 points gives size=3.
            const auto res = std::to_chars(digits, digits + sizeof digits, HtmlSize(x.Size));
            tags.Put(std::string_view(digits, static_cast<size_t>(res.ptr - digits)));
        }
        if (color) {
            tags.Put(" color=");
            char text[7];
            tags.Put(std::string_view(text, HtmlColorText(x.Color, text)));
        }
        if (face) {
            tags.Put(" face=\"");
            tags.Put(x.FontName);
            tags.Put("\"");
        }
        tags.Put(">");
    }
    if (!base) {
        for (int i = 0; i < 4; ++i) {
            if (x.Style.Has(kStyleOrder[i])) tags.Put(kOpen[i]);
        }
    } else if (x.Style != base->Style) {
        for (int i = 3; i >= 0; --i) {
            if (base->Style.Has(kStyleOrder[i]) && !x.Style.Has(kStyleOrder[i]))
                tags.Put(kClose[i]);
        }
        for (int i = 0; i < 4; ++i) {
            if (x.Style.Has(kStyleOrder[i]) && !base->Style.Has(kStyleOrder[i])) tags.Put(kOpen[i]);
        }
    }
    // VShift's sign picks subscript or superscript; zero writes neither.
    if (x.VShift < 0) tags.Put("<SUB>");
    if (x.VShift > 0) tags.Put("<SUP>");
    return font;
}

// Mirrors AppendOpeningTags in reverse order: SUB or SUP first, then the styles, then FONT last.
// `font` must be what AppendOpeningTags returned for the same x and base, or the FONT tags do not
// pair.
void AppendClosingTags(std::string& out, const TFontInfo& x, const TFontInfo* base, bool font) {
    TTagBuffer tags(out);
    if (x.VShift < 0) tags.Put("</SUB>");
    if (x.VShift > 0) tags.Put("</SUP>");
    if (!base) {
        for (int i = 3; i >= 0; --i) {
            if (x.Style.Has(kStyleOrder[i])) tags.Put(kClose[i]);
        }
    } else if (x.Style != base->Style) {
        for (int i = 3; i >= 0; --i) {
            if (x.Style.Has(kStyleOrder[i]) && !base->Style.Has(kStyleOrder[i]))
                tags.Put(kClose[i]);
        }
        for (int i = 0; i < 4; ++i) {
            if (base->Style.Has(kStyleOrder[i]) && !x.Style.Has(kStyleOrder[i])) tags.Put(kOpen[i]);
        }
    }
    if (font) tags.Put("</FONT>");
}

// A run of spaces in the escaped form.
void AppendSpaces(std::string& out, size_t n) {
    // Callers pass the length of a run of at least one space. The single plain space is written
    // after the "&nbsp;" entities.
    for (size_t i = 1; i < n; ++i) out += "&nbsp;";
    out += ' ';
}

class HtmlWriter {
  public:
    HtmlWriter(OutputSink& out, const TRDStyle& style, bool fontTags = true)
        : out_(out), style_(style), fontTags_(fontTags) {}

    // ok_ turns false at the first failed write and never turns back, so ok() tells whether every
    // write so far succeeded.
    bool ok() const { return ok_; }

    void Write(std::string_view s) {
        // After one failure the sink is not called again, and later writes are dropped.
        if (ok_) ok_ = out_.write(s.data(), s.size());
    }
    void WriteLine(std::string_view s) {
        if (!ok_) return;
        // The text and its CR LF are copied into line_ so the sink gets them in one call. line_
        // keeps its capacity from line to line.
        line_.assign(s);
        line_ += kCrLf;
        ok_ = out_.write(line_.data(), line_.size());
    }

    void Header(std::string_view title, const HtmlPageSettings& page) {
        // `s` is text_ under another name, reused as scratch for each header line.
        std::string& s = text_;
        s = "<HTML><HEAD><TITLE>";
        s += title;
        s += "</TITLE>";
        WriteLine(s);
        // The charset comes from text style 0, the same style Body uses as its base.
        if (const char* name = CharsetName(style_.TextStyles.Items(0).Charset)) {
            s = "<META HTTP-EQUIV=\"Content-Type\"  CONTENT=\"text/html; CHARSET=";
            s += name;
            s += "\">";
            WriteLine(s);
        }
        WriteLine("</HEAD>");
        // "<BODY", the bgcolor attribute and the margins go out as separate writes. The margin
        // line adds the closing ">" and the line end.
        Write("<BODY");
        s.clear();
        // A page colour of clNone writes no bgcolor attribute.
        if (page.Color != clNone) {
            s = " bgcolor=";
            AppendHtmlColor(s, page.Color);
            Write(s);
        }
        // All four margins are always written, zero included, since AppendInt gives "0".
        s = " leftmargin=";
        AppendInt(s, page.LeftMargin);
        s += " topmargin=";
        AppendInt(s, page.TopMargin);
        s += " rightmargin=";
        AppendInt(s, page.RightMargin);
        s += " bottommargin=";
        AppendInt(s, page.BottomMargin);
        s += '>';
        WriteLine(s);
    }

    // Writes a document or a table cell. Text style 0's full FONT and style tags wrap everything,
    // and each item's own tags are written relative to that style. Table calls Body again for each
    // nonempty cell, sharing ok_ and text_.
    void Body(const TCustomRDData& doc) {
        const TFontInfo& base = style_.TextStyles.Items(0);
        text_.clear();
        const bool font = AppendOpeningTags(text_, base, nullptr, fontTags_);
        WriteLine(text_);
        bool divOpen = false;
        const TRDMarkerItemInfo* open = nullptr;
        // The loop ends at the first failed write. The closing lines after it are still attempted
        // and are dropped by Write.
        for (int i = 0; i < doc.ItemCount() && ok_; ++i) {
            const TCustomRDItemInfo& item = doc.GetItem(i);
            // An item that joins the previous one continues the same line and writes no paragraph
            // tags.
            if (!item.HasFlag(rdifJoinsPrevious)) {
                // A line break stays inside the open paragraph or list item and only adds "<BR>".
                if (item.HasFlag(rdifLineBreak)) {
                    WriteLine("<BR>");
                } else {
                    // Each new paragraph ends the list item before it. `open` stays set, so
                    // Transition can keep or change the list tags.
                    if (open) WriteLine("</LI>");
                    if (divOpen) {
                        WriteLine("</DIV>");
                        divOpen = false;
                    }
                    // Marker items are told apart by StyleNo, so the cast is made only for
                    // rdkListMarker items.
                    const auto* marker = item.StyleNo == rdkListMarker
                                             ? static_cast<const TRDMarkerItemInfo*>(&item)
                                             : nullptr;
                    const TRDListLevel* level = marker ? MarkerLevel(style_, *marker) : nullptr;
                    // A marker whose level cannot be resolved is written like a plain paragraph,
                    // with a DIV. It does not close an open list.
                    if (level) {
                        Transition(open, marker);
                        open = marker;
                        // Numbered levels carry the marker's counter explicitly: a Counter of 3
                        // writes "<LI value=3>".
                        if (level->HasNumbering()) {
                            text_ = "<LI value=";
                            AppendInt(text_, marker->Counter);
                            text_ += '>';
                            Write(text_);
                        } else {
                            Write("<LI>");
                        }
                    } else {
                        if (!marker && open) {
                            Transition(open, nullptr);
                            open = nullptr;
                        }
                        Write(DivTag(item.ParaNo));
                        divOpen = true;
                    }
                }
            }
            // Every item goes through WriteItem, the marker itself included. A marker is neither
            // text nor a table, so it writes nothing there.
            WriteItem(doc, i, base);
        }
        // Closing runs in reverse of opening: the last list item and its list tags, the last DIV,
        // then the base style's closing tags with the same `font` flag.
        if (open) {
            WriteLine("</LI>");
            Transition(open, nullptr);
        }
        if (divOpen) WriteLine("</DIV>");
        text_.clear();
        AppendClosingTags(text_, base, nullptr, font);
        WriteLine(text_);
    }

  private:
    std::string_view DivTag(int32_t paraNo) const {
        // Left alignment and any other value give a plain DIV.
        switch (style_.ParaStyles.Items(paraNo).Alignment) {
            case rdaRight: return "<DIV align=right>";
            case rdaCenter: return "<DIV align=center>";
            case rdaJustify: return "<DIV align=justify>";
            default: return "<DIV>";
        }
    }

    void WriteItem(const TCustomRDData& doc, int i, const TFontInfo& base) {
        const TCustomRDItemInfo& item = doc.GetItem(i);
        if (item.IsText()) {
            const TFontInfo& x = style_.TextStyles.Items(item.StyleNo);
            text_.clear();
            bool font = false;
            // Text style 0 writes no tags of its own, because the base tags around the body
            // already give it. Other styles write only their differences from it.
            if (item.StyleNo != 0) font = AppendOpeningTags(text_, x, &base, fontTags_);
            const std::string& text = doc.GetItemText(i);
            // Text marked as HTML code is copied as it is. Everything else is escaped, and an
            // empty run becomes "&nbsp;".
            if (x.Options.Has(rdteoHTMLCode)) {
                text_ += text;
            } else {
                AppendHtmlEscaped(text_, text);
            }
            if (item.StyleNo != 0) AppendClosingTags(text_, x, &base, font);
            Write(text_);
        } else if (item.StyleNo == rdkTable) {
            Table(static_cast<const TRDTableItemInfo&>(item));
        }
    }

    // Opening or closing tag of level `d` of list `listNo`.
    void LevelTag(int32_t listNo, int d, bool opening) {
        const TRDListLevelCollection& levels = style_.ListStyles.Items(listNo).Levels;
        // Levels past the list style's last use the last one. ChangeLevel only passes a d of 0 or
        // more here.
        const TRDListLevel& level = levels.Items(std::min(d, levels.Count() - 1));
        if (!level.HasNumbering()) {
            Write(opening ? "<UL>" : "</UL>");
            return;
        }
        // A closing OL does not depend on the numbering type.
        if (!opening) {
            Write("</OL>");
            return;
        }
        switch (level.ListType) {
            case rdlstLowerAlpha: Write("<OL type=a>"); break;
            case rdlstUpperAlpha: Write("<OL type=A>"); break;
            case rdlstLowerRoman: Write("<OL type=i>"); break;
            case rdlstUpperRoman: Write("<OL type=I>"); break;
            default: Write("<OL>"); break;
        }
    }

    // From level a to level c in list `listNo` (-1: outside the list).
    void ChangeLevel(int32_t listNo, int a, int c) {
        // Closes levels a down to c+1, then opens a+1 up to c; at least one of the two loops does
        // nothing. From -1 to 1 this opens levels 0 and 1; from 2 to 0 it closes levels 2 and 1.
        for (int d = a; d > c && ok_; --d) LevelTag(listNo, d, false);
        for (int e = a + 1; e <= c && ok_; ++e) LevelTag(listNo, e, true);
        // A change of level ends its run of list tags with a CR LF. Staying at the same level
        // writes nothing.
        if (a != c) WriteLine("");
    }

    // The level a marker's list tags are nested to. Levels past the list
    // style's last count as the last, which also bounds the tags written.
    int TagLevel(const TRDMarkerItemInfo& m) const { return MarkerLevelIndex(style_, m); }

    // Null stands for no list. Moving within one list changes only the levels in between. Moving
    // to another list closes every level of the old list, then opens the new one from the outside.
    void Transition(const TRDMarkerItemInfo* from, const TRDMarkerItemInfo* to) {
        if (!from) {
            if (to) ChangeLevel(to->ListNo, -1, TagLevel(*to));
        } else if (!to) {
            ChangeLevel(from->ListNo, TagLevel(*from), -1);
        } else if (from->ListNo == to->ListNo) {
            ChangeLevel(to->ListNo, TagLevel(*from), TagLevel(*to));
        } else {
            ChangeLevel(from->ListNo, TagLevel(*from), -1);
            ChangeLevel(to->ListNo, -1, TagLevel(*to));
        }
    }

    static void AppendLength(std::string& s, std::string_view name, TRDHTMLLength length) {
        // Zero leaves the attribute out. Positive lengths are written as numbers and negative ones
        // as percentages, so -50 gives " width=50%".
        if (length == 0) return;
        s += ' ';
        s += name;
        s += '=';
        AppendInt(s, length > 0 ? static_cast<long long>(length) : -static_cast<long long>(length));
        if (length < 0) s += '%';
    }

    static void AppendColorAttribute(std::string& s, std::string_view name, TColor color) {
        const size_t start = s.size();
        s += ' ';
        s += name;
        s += '=';
        // For clNone the whole " name=" text is removed again, so the attribute is left out.
        if (!AppendHtmlColor(s, color)) s.resize(start);
    }

    static void AppendVAlign(std::string& s, TRDCellVAlign align) {
        switch (align) {
            case rdcTop: s += " valign=top"; break;
            case rdcMiddle: s += " valign=middle"; break;
            case rdcBottom: s += " valign=bottom"; break;
            // The default alignment writes no valign attribute.
            case rdcVDefault: break;
        }
    }

    // The opening tag of a cell; its colour is left out when it is the
    // table's. (`cellColor` is a reused buffer.)
    static void AppendCellTag(std::string& s, const TRDTableCellData& cell,
                              const std::string& tableColor, std::string& cellColor) {
        s += "<TD";
        // Spans of 1 are left out.
        if (cell.ColSpan != 1) {
            s += " colspan=";
            AppendInt(s, cell.ColSpan);
        }
        if (cell.RowSpan != 1) {
            s += " rowspan=";
            AppendInt(s, cell.RowSpan);
        }
        AppendLength(s, "width", cell.BestWidth);
        AppendLength(s, "height", cell.BestHeight);
        cellColor.clear();
        // Colours are compared as their "#RRGGBB" text. When the table colour is clNone,
        // tableColor is empty, so every coloured cell writes its own bgcolor.
        if (AppendHtmlColor(cellColor, cell.Color) && cellColor != tableColor) {
            s += " bgcolor=";
            s += cellColor;
        }
        AppendVAlign(s, cell.VAlign);
        s += '>';
    }

    // A cell is empty when it has no items, or one empty text item of text style 0 in paragraph 0.
    // Such a cell is written as a single "&nbsp;" line, without the FONT lines Body would add.
    static bool IsEmptyCell(const TRDTableCellData& cell) {
        if (cell.ItemCount() == 0) return true;
        if (cell.ItemCount() > 1) return false;
        const TCustomRDItemInfo& item = cell.GetItem(0);
        return item.StyleNo == 0 && item.ParaNo == 0 && cell.GetItemText(0).empty();
    }

    // The table's opening and closing tags are each written on a line of their own. Each cell's
    // contents go through Body, which writes its own base-style tags.
    void Table(const TRDTableItemInfo& t) {
        std::string s = "<TABLE";
        AppendLength(s, "width", t.BestWidth);
        std::string tableColor;
        AppendHtmlColor(tableColor, t.Color);
        if (!tableColor.empty()) {
            s += " bgcolor=";
            s += tableColor;
        }
        s += " border=";
        AppendInt(s, t.BorderWidth);
        s += " cellpadding=";
        AppendInt(s, t.CellPadding);
        // A plain-colour border gives one bordercolor; raised or lowered borders give a light and
        // a dark colour. Other border styles write neither.
        if (t.BorderStyle == rdtbColor) {
            AppendColorAttribute(s, "bordercolor", t.BorderColor);
        } else if (t.BorderStyle == rdtbRaisedColor || t.BorderStyle == rdtbLoweredColor) {
            AppendColorAttribute(s, "bordercolorlight", t.BorderLightColor);
            AppendColorAttribute(s, "bordercolordark", t.BorderColor);
        }
        s += " cellspacing=";
        // The two spacings are summed as long long and halved toward zero, so 3 and 4 give
        // cellspacing=3.
        AppendInt(s, (static_cast<long long>(t.CellVSpacing) + t.CellHSpacing) / 2);
        s += '>';
        WriteLine(s);
        std::string cellColor;
        for (const TRDTableRow& row : t.Rows()) {
            s = "<TR";
            AppendVAlign(s, row.VAlign);
            s += '>';
            WriteLine(s);
            for (const auto& cell : row.Cells) {
                // A null cell writes no TD at all. After a failed write the remaining cells are
                // skipped, and the row tags are dropped by WriteLine.
                if (!cell || !ok_) continue;
                s.clear();
                AppendCellTag(s, *cell, tableColor, cellColor);
                Write(s);
                if (IsEmptyCell(*cell)) {
                    WriteLine("&nbsp;");
                } else {
                    Body(*cell);
                }
                WriteLine("</TD>");
            }
            WriteLine("</TR>");
        }
        WriteLine("</TABLE>");
    }

    OutputSink& out_;
    const TRDStyle& style_;
    const bool fontTags_;  // false: FONT tags are left out
    bool ok_ = true;
    std::string line_;  // WriteLine's text with its line end
    std::string text_;  // one item's tags and text
};

}  // namespace

namespace {

// Bytes that the escaping changes (a space only when another follows).
struct EscapeTable {
    // Filled at compile time. Only the four bytes below are marked; every other byte is copied as
    // it is.
    bool special[256] = {};
    constexpr EscapeTable() {
        special[static_cast<unsigned char>('&')] = true;
        special[static_cast<unsigned char>('<')] = true;
        special[static_cast<unsigned char>('>')] = true;
        special[static_cast<unsigned char>(' ')] = true;
    }
};
constexpr EscapeTable kEscape;

// Eight bytes at a time: false only when none of the eight bytes from `p` is
// "&", "<" or ">" and no two of the nine bytes from `p` are two spaces in a
// row, the stretches AppendHtmlEscaped copies unchanged. (The test for a
// zero byte is exact for "any"; a lane it marks wrongly can only make this
// answer true, which sends the bytes through the byte-by-byte test.)
bool MayNeedEscape(const char* p) {
    // zeroBytes marks the zero lanes. An XOR with a byte repeated in every lane turns the lanes
    // equal to that byte into zero.
    constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
    auto zeroBytes = [](uint64_t v) { return (v - kOnes) & ~v & kHigh; };
    uint64_t x, y;
    // Reads nine bytes from p, so callers must leave at least nine bytes before the end. memcpy
    // allows the reads to be unaligned.
    std::memcpy(&x, p, 8);
    // y is loaded one byte further on, so lane i of y holds the byte after lane i of x, whatever
    // the byte order. ANDing the two space masks marks a space followed by a space.
    std::memcpy(&y, p + 1, 8);
    return (zeroBytes(x ^ (kOnes * '&')) | zeroBytes(x ^ (kOnes * '<')) |
            zeroBytes(x ^ (kOnes * '>')) |
            (zeroBytes(x ^ (kOnes * ' ')) & zeroBytes(y ^ (kOnes * ' ')))) != 0;
}

// The first of the bytes from `p` on that the escaping changes ("&", "<",
// ">", or a space before another space), found sixteen bytes at a time while
// seventeen bytes are left; otherwise the first byte the sixteen-byte test
// has not looked at. The test is exact, so a byte it finds is one the
// byte-by-byte test stops at.
const char* SkipUnchanged(const char* p, const char* end) {
#if defined(__SSE2__)
    const __m128i amp = _mm_set1_epi8('&'), lt = _mm_set1_epi8('<'), gt = _mm_set1_epi8('>'),
                  space = _mm_set1_epi8(' ');
    // Each round loads sixteen bytes from p and sixteen from p+1, reaching p+16, hence the
    // seventeen bytes that must be left.
    for (; end - p >= 17; p += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
        const __m128i marks = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(x, amp), _mm_cmpeq_epi8(x, lt)),
            _mm_or_si128(_mm_cmpeq_epi8(x, gt),
                         _mm_and_si128(_mm_cmpeq_epi8(x, space), _mm_cmpeq_epi8(next, space))));
        // Bit i of the mask is lane i, so countr_zero gives the offset of the first byte that
        // needs escaping.
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(marks));
        if (mask != 0) return p + std::countr_zero(mask);
    }
#else
    (void)end;
#endif
    // Without SSE2 the scan starts at p, and the byte-by-byte loop in AppendHtmlEscaped does all
    // the work.
    return p;
}

}  // namespace

void AppendHtmlEscaped(std::string& out, std::string_view text) {
    if (text.empty()) {
        out += "&nbsp;";
        return;
    }
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        // Copy the stretch that needs no change in one go.
        const char* q = SkipUnchanged(p, end);
        while (q < end) {
            // The eight-byte test reads nine bytes, hence the bound. It skips eight bytes at once
            // when none of them needs a change.
            if (end - q >= 9 && !MayNeedEscape(q)) {
                q += 8;
                continue;
            }
            // A space stops the scan only when another space follows it; a lone space, or one at
            // the very end, is copied. q+1 == end is tested first, so q[1] is never read past the
            // text.
            if (kEscape.special[static_cast<unsigned char>(*q)] &&
                !(*q == ' ' && (q + 1 == end || q[1] != ' ')))
                break;
            ++q;
        }
        // The unchanged stretch goes out in one append. Then one escape is written, and the scan
        // resumes after it.
        out.append(p, static_cast<size_t>(q - p));
        if (q == end) break;
        switch (*q) {
            case '&':
                out += "&amp;";
                ++q;
                break;
            case '<':
                out += "&lt;";
                ++q;
                break;
            case '>':
                out += "&gt;";
                ++q;
                break;
            default: {
                // A run of spaces is measured and replaced as a whole: "a   b" gives
                // "a&nbsp;&nbsp; b".
                const char* r = q;
                while (r < end && *r == ' ') ++r;
                AppendSpaces(out, static_cast<size_t>(r - q));
                q = r;
            }
        }
        p = q;
    }
}

std::string HtmlColor(TColor color) {
    std::string s;
    AppendHtmlColor(s, color);
    return s;
}

int HtmlSize(int points) {
    // The thresholds are inclusive upper bounds: 11 points gives 3, 20 gives 6, and anything above
    // 24 gives 7.
    if (points <= 8) return 1;
    if (points <= 10) return 2;
    if (points <= 12) return 3;
    if (points <= 14) return 4;
    if (points <= 18) return 5;
    if (points <= 24) return 6;
    return 7;
}

bool WriteHtmlBody(OutputSink& stream, const TCustomRDData& document) {
    const TRDStyle* style = document.GetStyle();
    // Without a style sheet nothing is written at all. FONT tags are always on here, as the
    // writer's default.
    if (!style) return false;
    HtmlWriter writer(stream, *style);
    writer.Body(document);
    return writer.ok();
}

bool WriteHtmlPage(OutputSink& stream, const TCustomRDData& document, std::string_view title,
                   const HtmlPageSettings& page) {
    const TRDStyle* style = document.GetStyle();
    if (!style) return false;
    // page.FontTags decides whether FONT tags appear anywhere on the page, table cells included.
    HtmlWriter writer(stream, *style, page.FontTags);
    writer.Header(title, page);
    writer.Body(document);
    // The footer goes through WriteLine like every other line, so after a failure it is dropped
    // and false is returned.
    writer.WriteLine("</BODY></HTML>");
    return writer.ok();
}

}  // namespace tovra
