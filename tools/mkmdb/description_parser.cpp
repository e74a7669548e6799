/*
 * Turns description text into a TDatabaseDef in two stages: TLexer cuts the text into words,
 * quoted strings and the signs + * ( ), counting lines and skipping blanks and # comments, and
 * TParser keeps one token of lookahead and acts on each leading keyword. The lexer resolves string
 * escapes, so the parser sees final bytes; the parser itself turns x"..." and zlib(...) pieces
 * into bytes. Every error is thrown as an Error beginning "line N: ", and ReadDescriptionFile puts
 * the path in front of that. Cells that hold binary pieces are recorded in the database's blobs by
 * table, row and column index.
 */
#include "tools/mkmdb/description_parser.h"

#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/ascii.h"
#include "platform/error.h"
#include "platform/utf8.h"

namespace tovra::mkmdb {

namespace {

// Upper bound on the bytes of one value, 1 << 30; Expression checks it before each repetition, so
// a value never grows past it.
constexpr size_t kMaxValueBytes = size_t{1} << 30;

// End is also the default kind of a TToken, and Next returns it once the text is used up, which
// ends the parser's loop.
enum class TTokenKind { Word, String, Plus, Star, Open, Close, End };

struct TToken {
    TTokenKind kind = TTokenKind::End;
    std::string text;
    int line = 0;
};

// Reads the text left to right through pos_; text_ is only a view, so the text must outlive the
// lexer and the parser that holds it.
class TLexer {
  public:
    explicit TLexer(std::string_view text) : text_(text) {}

    // Each token records the line it starts on, taken after blanks and comments are skipped; a
    // word is the longest run of word characters, so "12abc" is a single word.
    TToken Next() {
        SkipBlanks();
        TToken t;
        t.line = line_;
        if (pos_ >= text_.size()) return t;
        const char c = text_[pos_];
        if (c == '+') {
            ++pos_;
            t.kind = TTokenKind::Plus;
            return t;
        }
        if (c == '*') {
            ++pos_;
            t.kind = TTokenKind::Star;
            return t;
        }
        if (c == '(') {
            ++pos_;
            t.kind = TTokenKind::Open;
            return t;
        }
        if (c == ')') {
            ++pos_;
            t.kind = TTokenKind::Close;
            return t;
        }
        if (c == '"') {
            t.kind = TTokenKind::String;
            t.text = ReadString();
            return t;
        }
        if (IsWordChar(c)) {
            t.kind = TTokenKind::Word;
            while (pos_ < text_.size() && IsWordChar(text_[pos_])) t.text.push_back(text_[pos_++]);
            return t;
        }
        // Fail never returns, so no token has to follow it.
        Fail(line_, std::string("unexpected character '") + c + "'");
    }

    [[noreturn]] static void Fail(int line, const std::string& message) {
        throw Error("line " + std::to_string(line) + ": " + message);
    }

  private:
    // Digits, '-' and '.' count as word characters, so numbers such as -3 and 1.5 lex as single
    // words.
    static bool IsWordChar(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-' || c == '.';
    }

    // A # comment is skipped up to its newline but not past it, so the newline is still seen and
    // still counts the line.
    void SkipBlanks() {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == '\n') {
                ++line_;
                ++pos_;
            } else if (c == ' ' || c == '\t' || c == '\r')
                ++pos_;
            else if (c == '#') {
                while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
            } else
                break;
        }
    }

    static int HexValue(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // Called with pos_ on the opening quote; returns the decoded bytes and leaves pos_ just after
    // the closing quote. Line breaks inside the string advance line_, so later tokens keep the
    // right line numbers.
    std::string ReadString() {
        const int startLine = line_;
        ++pos_;  // opening quote
        std::string out;
        for (;;) {
            // An unclosed string is reported at the line where it began, not where the text ran
            // out.
            if (pos_ >= text_.size()) Fail(startLine, "string not closed");
            const char c = text_[pos_++];
            if (c == '"') return out;
            if (c == '\n') {
                ++line_;
                out.push_back('\n');
                continue;
            }
            // A CR directly followed by LF is dropped, so CR LF becomes LF; a lone CR is kept as
            // it is.
            if (c == '\r' && pos_ < text_.size() && text_[pos_] == '\n')
                continue;  // CR LF file: keep LF
            if (c != '\\') {
                out.push_back(c);
                continue;
            }
            if (pos_ >= text_.size()) Fail(startLine, "string not closed");
            const char e = text_[pos_++];
            switch (e) {
                case '\\': out.push_back('\\'); break;
                case '"': out.push_back('"'); break;
                case 'r': out.push_back('\r'); break;
                case 'n': out.push_back('\n'); break;
                case 't': out.push_back('\t'); break;
                case '0': out.push_back('\0'); break;
                case 'x': {
                    // Needs two more characters, both hex: \x4A gives the byte 0x4A (74), pushed
                    // as a raw byte and not encoded as UTF-8.
                    if (text_.size() - pos_ < 2 || HexValue(text_[pos_]) < 0 ||
                        HexValue(text_[pos_ + 1]) < 0)
                        Fail(line_, "\\x needs two hex digits");
                    out.push_back(
                        static_cast<char>(HexValue(text_[pos_]) * 16 + HexValue(text_[pos_ + 1])));
                    pos_ += 2;
                    break;
                }
                case 'u': {
                    if (pos_ >= text_.size() || text_[pos_] != '{')
                        Fail(line_, "\\u needs the form \\u{HHHH}");
                    ++pos_;
                    uint32_t cp = 0;
                    int digits = 0;
                    while (pos_ < text_.size() && text_[pos_] != '}') {
                        const int h = HexValue(text_[pos_]);
                        if (h < 0 || ++digits > 6) Fail(line_, "\\u{...} needs 1 to 6 hex digits");
                        cp = cp * 16 + static_cast<uint32_t>(h);
                        ++pos_;
                    }
                    if (pos_ >= text_.size() || digits == 0)
                        Fail(line_, "\\u{...} needs 1 to 6 hex digits");
                    ++pos_;
                    if (!IsUnicodeScalarValue(cp))
                        Fail(line_, "\\u{...} is not a Unicode scalar value");
                    AppendUtf8(static_cast<char32_t>(cp), out);
                    break;
                }
                default:
                    Fail(line_,
                         std::string("unknown escape \\") + e + " (write \\\\ for a backslash)");
            }
        }
    }

    std::string_view text_;
    size_t pos_ = 0;
    int line_ = 1;
};

// True for an optional leading minus, then digits with at most one dot and at least one digit:
// "-3", "1.5", ".5" and "7." pass, while "-", "." and "1.2.3" fail. It reads w[0], so w must not
// be empty; word tokens never are.
bool IsNumber(const std::string& w) {
    size_t i = (w[0] == '-') ? 1 : 0;
    bool digit = false;
    bool dot = false;
    for (; i < w.size(); ++i) {
        if (w[i] >= '0' && w[i] <= '9')
            digit = true;
        else if (w[i] == '.' && !dot)
            dot = true;
        else
            return false;
    }
    return digit;
}

// token_ is the one-token lookahead: the constructor reads the first token, and each method
// consumes what it accepts with Advance, leaving token_ on the first unread token.
class TParser {
  public:
    explicit TParser(std::string_view text) : lexer_(text) { Advance(); }

    // Keywords match in any case and take effect in order, so column and row always apply to the
    // table started most recently.
    TDatabaseDef Parse() {
        TDatabaseDef db;
        while (token_.kind != TTokenKind::End) {
            if (token_.kind != TTokenKind::Word)
                TLexer::Fail(token_.line,
                             "expected a keyword (table, column, row, password, sql, encoding)");
            const std::string word = token_.text;
            const std::string keyword = AsciiLowerCase(word);
            // The keyword's line is kept because error messages name it after Advance has moved
            // past it.
            const int line = token_.line;
            Advance();
            if (keyword == "password") {
                db.password = ExpectString("password");
            } else if (keyword == "sql") {
                db.sql.push_back(ExpectString("sql"));
            } else if (keyword == "encoding") {
                // Known encodings match in any case and are stored in one spelling: "utf-16LE"
                // becomes "UTF-16le".
                const std::string encoding = ExpectString("encoding");
                const std::string lower = AsciiLowerCase(encoding);
                if (lower == "utf-8")
                    db.encoding = "UTF-8";
                else if (lower == "utf-16le")
                    db.encoding = "UTF-16le";
                else if (lower == "utf-16be")
                    db.encoding = "UTF-16be";
                else
                    TLexer::Fail(line, "unknown encoding \"" + encoding +
                                           "\" (known: UTF-8, UTF-16le, UTF-16be)");
            } else if (keyword == "table") {
                TTableDef t;
                t.name = ExpectString("table");
                db.tables.push_back(std::move(t));
            } else if (keyword == "column") {
                if (db.tables.empty()) TLexer::Fail(line, "column before any table");
                TTableDef& t = db.tables.back();
                // All columns must come before the first row, because each row is checked against
                // the column count at the moment it is read.
                if (!t.rows.empty())
                    TLexer::Fail(line, "column after the first row of table \"" + t.name + "\"");
                t.columns.push_back(ParseColumn(line));
            } else if (keyword == "row") {
                if (db.tables.empty()) TLexer::Fail(line, "row before any table");
                TTableDef& t = db.tables.back();
                if (t.columns.empty())
                    TLexer::Fail(line, "row before any column of table \"" + t.name + "\"");
                TRow row;
                // Reads exactly one value per column, checking StartsValue first so that a
                // following keyword is not taken as a value; a short row is reported with the
                // number of values it did have.
                for (size_t c = 0; c < t.columns.size(); ++c) {
                    if (!StartsValue())
                        TLexer::Fail(line, "row has " + std::to_string(c) + " values, table \"" +
                                               t.name + "\" has " +
                                               std::to_string(t.columns.size()) + " columns");
                    bool blob = false;
                    row.push_back(ParseValue(blob));
                    // The row index is t.rows.size() before the row is appended, so the first row
                    // of a table is 0.
                    if (blob) db.blobs.emplace(db.tables.size() - 1, t.rows.size(), c);
                }
                // A value left after the last column makes the row too long; a token that cannot
                // start a value ends the row, as the next keyword does.
                if (StartsValue())
                    TLexer::Fail(token_.line, "row has more values than table \"" + t.name +
                                                  "\" has columns (" +
                                                  std::to_string(t.columns.size()) + ")");
                t.rows.push_back(std::move(row));
            } else {
                TLexer::Fail(line, "unknown keyword \"" + word +
                                       "\" (known: table, column, row, password, sql, encoding)");
            }
        }
        return db;
    }

  private:
    void Advance() { token_ = lexer_.Next(); }

    // The words that can start a value are null, true, false, x, zlib (in any case) and numbers;
    // any string also starts one, and every other word ends a row.
    bool StartsValue() const {
        if (token_.kind == TTokenKind::String) return true;
        if (token_.kind != TTokenKind::Word) return false;
        const std::string w = AsciiLowerCase(token_.text);
        return w == "null" || w == "true" || w == "false" || w == "x" || w == "zlib" ||
               IsNumber(token_.text);
    }

    // Requires a String token and consumes it; after names the keyword in the error message.
    std::string ExpectString(const std::string& after) {
        if (token_.kind != TTokenKind::String)
            TLexer::Fail(token_.line, "expected a quoted name after " + after);
        std::string s = token_.text;
        Advance();
        return s;
    }

    TColumnDef ParseColumn(int line) {
        TColumnDef c;
        c.name = ExpectString("column");
        if (token_.kind != TTokenKind::Word)
            TLexer::Fail(line, "column \"" + c.name + "\" needs a type");
        const std::string type = AsciiLowerCase(token_.text);
        Advance();
        if (type == "text") {
            c.type = TColumnType::Text;
            // The length must be digits only, with no sign or dot. More than four digits becomes
            // 100000 so that stoi cannot overflow, and ValidateDatabase then rejects it as outside
            // 1-255.
            if (token_.kind != TTokenKind::Word || !IsNumber(token_.text) ||
                token_.text.find_first_of("-.") != std::string::npos)
                TLexer::Fail(line, "text column \"" + c.name + "\" needs a length (1-255)");
            c.length = token_.text.size() > 4 ? 100000 : std::stoi(token_.text);
            Advance();
        } else if (type == "memo")
            c.type = TColumnType::Memo;
        else if (type == "long")
            c.type = TColumnType::LongInteger;
        else if (type == "integer")
            c.type = TColumnType::Integer;
        else if (type == "byte")
            c.type = TColumnType::Byte;
        else if (type == "boolean")
            c.type = TColumnType::Boolean;
        else if (type == "double")
            c.type = TColumnType::Double;
        else
            TLexer::Fail(line,
                         "unknown column type \"" + type +
                             "\" (known: text LENGTH, memo, long, integer, byte, boolean, double)");
        // An optional trailing autonumber word, in any case; ValidateDatabase checks that it
        // stands on a Long Integer.
        if (token_.kind == TTokenKind::Word && AsciiLowerCase(token_.text) == "autonumber") {
            c.autoNumber = true;
            Advance();
        }
        return c;
    }

    // A value; `blob` tells whether it holds a binary piece.
    TCell ParseValue(bool& blob) {
        // Words other than x and zlib are returned lower-cased, so TRUE is stored as "true" and
        // numbers as written; everything else is read as a string expression.
        blob = false;
        if (token_.kind == TTokenKind::Word) {
            const std::string w = AsciiLowerCase(token_.text);
            if (w != "x" && w != "zlib") {
                Advance();
                if (w == "null") return std::nullopt;
                return w;  // number, true or false
            }
        }
        return Expression(&blob);
    }

    // Pieces joined by "+", each optionally repeated by "* COUNT": strings,
    // and where `blob` is given hex literals x"..." and zlib(...) values,
    // which make it true.
    std::string Expression(bool* blob) {
        std::string value;
        for (;;) {
            const int line = token_.line;
            // Each piece gets the caller's blob pointer, so binary pieces are accepted only where
            // blob is given.
            std::string piece = Piece(blob);
            size_t count = 1;
            if (token_.kind == TTokenKind::Star) {
                Advance();
                // A count is digits only, at most nine of them so that stoul cannot overflow; 0 is
                // accepted and drops the piece.
                if (token_.kind != TTokenKind::Word || !IsNumber(token_.text) ||
                    token_.text.find_first_of("-.") != std::string::npos || token_.text.size() > 9)
                    TLexer::Fail(line, "expected a repeat count after *");
                count = std::stoul(token_.text);
                Advance();
            }
            // Checks that the repeated piece fits in what is left of kMaxValueBytes before
            // appending it: with value empty and a 3-byte piece, the largest count is 2^30 / 3 =
            // 357913941. An empty piece passes any count.
            if (!piece.empty() && count > (kMaxValueBytes - value.size()) / piece.size())
                TLexer::Fail(line, "value longer than 1 GB");
            for (size_t k = 0; k < count; ++k) value += piece;
            if (token_.kind != TTokenKind::Plus) break;
            Advance();
        }
        return value;
    }

    std::string Piece(bool* blob) {
        const int line = token_.line;
        if (token_.kind == TTokenKind::String) {
            std::string piece = token_.text;
            Advance();
            return piece;
        }
        const std::string w = token_.kind == TTokenKind::Word ? AsciiLowerCase(token_.text) : "";
        // With blob null, as inside zlib(...), only strings are accepted, so binary pieces cannot
        // nest.
        if (!blob || (w != "x" && w != "zlib")) TLexer::Fail(line, "expected a string");
        *blob = true;
        Advance();
        if (w == "x") {
            if (token_.kind != TTokenKind::String)
                TLexer::Fail(line, "expected the hex digits of x\"...\"");
            std::string bytes = HexBytes(token_.text, line);
            Advance();
            return bytes;
        }
        if (token_.kind != TTokenKind::Open) TLexer::Fail(line, "expected ( after zlib");
        Advance();
        // The text inside zlib(...) is a string expression of its own, so zlib("a" * 3 + "b")
        // compresses "aaab".
        const std::string text = Expression(nullptr);
        if (token_.kind != TTokenKind::Close)
            TLexer::Fail(line, "expected ) after the text of zlib(");
        Advance();
        return ZlibStream(text, line);
    }

    // The bytes of pairs of hex digits; spaces between pairs are allowed.
    static std::string HexBytes(const std::string& digits, int line) {
        std::string bytes;
        int high = -1;
        for (const char c : digits) {
            // A space is skipped only between pairs: "0a 1B" gives the bytes 0x0A and 0x1B, while
            // "0 a" fails because the space falls inside a pair.
            if (c == ' ' && high < 0) continue;
            const int v = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
            if (v < 0)
                TLexer::Fail(line, std::string("x\"...\" holds '") + c + "', not a hex digit");
            if (high < 0) {
                high = v;
            } else {
                bytes += static_cast<char>(high * 16 + v);
                high = -1;
            }
        }
        if (high >= 0) TLexer::Fail(line, "x\"...\" needs an even number of hex digits");
        return bytes;
    }

    // `text` as a zlib stream at zlib's default level (header 78 9C).
    static std::string ZlibStream(const std::string& text, int line) {
        // compressBound gives the largest stream compress2 can produce; compress2 writes the real
        // size back into size, and the string is cut down to it.
        uLongf size = compressBound(static_cast<uLong>(text.size()));
        std::string stream(size, '\0');
        if (compress2(reinterpret_cast<Bytef*>(stream.data()), &size,
                      reinterpret_cast<const Bytef*>(text.data()), static_cast<uLong>(text.size()),
                      Z_DEFAULT_COMPRESSION) != Z_OK)
            TLexer::Fail(line, "zlib(...) could not compress its text");
        stream.resize(size);
        return stream;
    }

    TLexer lexer_;
    TToken token_;
};

}  // namespace

TDatabaseDef ParseDescription(std::string_view text) { return TParser(text).Parse(); }

// The whole file is read in binary, so CR LF pairs reach the lexer unchanged, and the lexer deals
// with them itself.
TDatabaseDef ReadDescriptionFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Error("cannot open " + path + ": " + std::strerror(errno));
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) throw Error("cannot read " + path);
    try {
        return ParseDescription(buffer.str());
    } catch (const Error& e) {
        // Parse errors get the path put in front of them; the open and read errors already name
        // it.
        throw Error(path + ": " + e.what());
    }
}

}  // namespace tovra::mkmdb
