// Whether an entry text is RTF, HTML or plain text, judged on the text as
// the database stores it (before it is turned into 8-bit text, which would
// add escapes for the characters Windows-1252 lacks):
//   - RTF: it holds "{\", or "\" followed by a letter, or "\'" followed by
//     two hexadecimal digits (so every text that begins with "{\rtf");
//   - otherwise HTML: it holds a tag ("<" or "</" followed by a letter, with
//     a ">" somewhere after it) or a character reference ("&amp;" or another
//     name of HTML 4, "&#233;", "&#xE9;");
//   - otherwise plain text.
// Letters and digits are the ASCII ones; a character outside ASCII is
// neither markup nor letter.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/html_entities.h"

namespace tovra {

enum class TTextKind : uint8_t { Plain, Rtf, Html };

// The kind of a text in an encoding in which ASCII characters are single
// bytes of their own: UTF-8 or a single-byte code page.
TTextKind ClassifyText(std::string_view text);

// The same decision made one character at a time, for texts stored in
// other forms (UTF-16).
class TTextKindScanner {
  public:
    // The next character: an ASCII one as itself, any other as 0x80.
    void Feed(char c);
    // True once the text is known to be RTF, whatever follows.
    bool IsRtf() const { return rtf_; }
    // True once the text is known to be HTML unless RTF follows.
    bool IsHtmlSoFar() const { return html_; }
    // True when no markup is under way: a character that is none of
    // \ { < > & changes nothing.
    bool Idle() const { return state_ == TState::Idle; }
    TTextKind Kind() const {
        return rtf_ ? TTextKind::Rtf : html_ ? TTextKind::Html : TTextKind::Plain;
    }

  private:
    enum class TState : uint8_t {
        Idle,
        Backslash,          // after "\"
        BackslashQuote,     // after "\'"
        BackslashQuoteHex,  // after "\'" and a hexadecimal digit
        Brace,              // after "{"
        Lt,                 // after "<"
        LtSlash,            // after "</"
        Amp,                // after "&"
        AmpName,            // after "&" and letters or digits
        AmpHash,            // after "&#"
        AmpDecimal,         // after "&#" and digits
        AmpHex,             // after "&#x"
        AmpHexDigits,       // after "&#x" and hexadecimal digits
    };
    // `c` read in the idle state.
    void Start(char c);

    TState state_ = TState::Idle;
    bool rtf_ = false, html_ = false;
    bool tagOpen_ = false;  // "<" and a letter seen: a later ">" makes a tag
    uint8_t nameLength_ = 0;
    char name_[kLongestHtmlEntityName];
};

}  // namespace tovra
