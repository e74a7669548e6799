/*
 * Decides whether a text carries RTF or HTML markup by feeding its bytes one at a time through
 * TTextKindScanner, a small state machine that remembers only the markup it is partway through.
 * RTF shows as a backslash before a letter, as \' with two hex digits, or as a brace just before a
 * backslash. HTML shows as a '>' once a tag has opened, or as a named entity or numeric reference
 * ended by ';'. ClassifyText skips bytes that cannot matter and stops at the first sign of RTF.
 */
#include "db/text_kind.h"

#include <array>
#include <cstring>

namespace tovra {
namespace {

constexpr bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsHexDigit(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The bytes that can start or end markup; runs of other bytes are skipped
// in the idle state.
constexpr std::array<bool, 256> kMarkupBytes = [] {
    std::array<bool, 256> bytes{};
    for (const unsigned char c : {'\\', '{', '<', '>', '&'}) bytes[c] = true;
    return bytes;
}();

}  // namespace

// Every state falls back here with the byte that ended it, so that byte can itself begin new
// markup: in "{{\" the second brace restarts the Brace state and the backslash then marks RTF.
void TTextKindScanner::Start(char c) {
    switch (c) {
        case '\\': state_ = TState::Backslash; return;
        case '{': state_ = TState::Brace; return;
        case '<': state_ = TState::Lt; return;
        case '&': state_ = TState::Amp; return;
        case '>':
            if (tagOpen_) html_ = true;
            break;
        default: break;
    }
    state_ = TState::Idle;
}

void TTextKindScanner::Feed(char c) {
    switch (state_) {
        case TState::Idle: return Start(c);
        case TState::Backslash:
            if (IsLetter(c)) {
                rtf_ = true;
            } else if (c == '\'') {
                state_ = TState::BackslashQuote;
                return;
            }
            return Start(c);
        case TState::BackslashQuote:
            if (IsHexDigit(c)) {
                state_ = TState::BackslashQuoteHex;
                return;
            }
            return Start(c);
        case TState::BackslashQuoteHex:
            if (IsHexDigit(c)) rtf_ = true;
            return Start(c);
        case TState::Brace:
            if (c == '\\') rtf_ = true;
            return Start(c);
        case TState::Lt:
            if (c == '/') {
                state_ = TState::LtSlash;
                return;
            }
            // A letter after '<' or '</' opens a tag; a later '>' anywhere, even after other
            // bytes, then confirms the text as HTML.
            [[fallthrough]];
        case TState::LtSlash:
            if (IsLetter(c)) tagOpen_ = true;
            return Start(c);
        case TState::Amp:
            if (c == '#') {
                state_ = TState::AmpHash;
                return;
            }
            if (IsLetter(c) || IsDigit(c)) {
                name_[0] = c;
                nameLength_ = 1;
                state_ = TState::AmpName;
                return;
            }
            return Start(c);
        case TState::AmpName:
            // The length cap keeps name_ within its buffer; a run longer than any entity name
            // falls back to Start and never matches.
            if ((IsLetter(c) || IsDigit(c)) && nameLength_ < kLongestHtmlEntityName) {
                name_[nameLength_++] = c;
                return;
            }
            if (c == ';' && HtmlEntityCharacter(std::string_view(name_, nameLength_)) != 0)
                html_ = true;
            return Start(c);
        case TState::AmpHash:
            if (c == 'x' || c == 'X') {
                state_ = TState::AmpHex;
                return;
            }
            if (IsDigit(c)) {
                state_ = TState::AmpDecimal;
                return;
            }
            return Start(c);
        // For "&#65;": '&' gives Amp, '#' gives AmpHash, '6' gives AmpDecimal, '5' stays there,
        // and ';' marks HTML.
        case TState::AmpDecimal:
            if (IsDigit(c)) return;
            if (c == ';') html_ = true;
            return Start(c);
        case TState::AmpHex:
            if (IsHexDigit(c)) {
                state_ = TState::AmpHexDigits;
                return;
            }
            return Start(c);
        case TState::AmpHexDigits:
            if (IsHexDigit(c)) return;
            if (c == ';') html_ = true;
            return Start(c);
    }
}

TTextKind ClassifyText(std::string_view text) {
    TTextKindScanner scanner;
    const size_t n = text.size();
    for (size_t i = 0; i < n && !scanner.IsRtf();) {
        // Bytes that are no markup change nothing in the idle state; once
        // the text is HTML, only RTF's backslash matters.
        if (scanner.Idle()) {
            if (scanner.IsHtmlSoFar()) {
                const void* backslash = std::memchr(text.data() + i, '\\', n - i);
                if (!backslash) break;
                i = static_cast<size_t>(static_cast<const char*>(backslash) - text.data());
                // The '{' skipped over by memchr was never fed to the scanner, so the Brace rule
                // ('{' then backslash) is applied here directly.
                if (i > 0 && text[i - 1] == '{') return TTextKind::Rtf;
            } else {
                while (i < n && !kMarkupBytes[static_cast<unsigned char>(text[i])]) ++i;
                if (i == n) break;
            }
        }
        const char c = text[i++];
        // Every byte from 0x80 up is fed as one value, which no rule of the scanner treats as a
        // letter, digit or markup.
        scanner.Feed(static_cast<unsigned char>(c) < 0x80 ? c : '\x80');
    }
    return scanner.Kind();
}

}  // namespace tovra
