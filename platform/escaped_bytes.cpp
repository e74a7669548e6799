/*
 * Turns bytes into printable ASCII one byte at a time: printable bytes pass through, backslash,
 * quote and tab get named escapes, and all others become \x and two hex digits, so 0xE9 gives
 * kHex[14] and kHex[9], "\xE9".
 */
#include "platform/escaped_bytes.h"

namespace tovra {

std::string EscapedBytes(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size());
    for (const char ch : bytes) {
        const unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '"': out += "\\\""; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20 || c >= 0x7F) {
                    out += "\\x";
                    out += kHex[c >> 4];
                    out += kHex[c & 15];
                } else {
                    out += ch;
                }
        }
    }
    return out;
}

}  // namespace tovra
