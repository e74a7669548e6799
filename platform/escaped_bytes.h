// Bytes shown as printable ASCII, for people reading dumps and test
// failures: C-style escapes for everything else.
#pragma once

#include <string>
#include <string_view>

namespace tovra {

// `bytes` with the backslash and the double quote escaped, tab, carriage
// return and line feed as \t, \r and \n, and every other byte below 0x20 or
// from 0x7F on as \xHH (upper-case hexadecimal).
std::string EscapedBytes(std::string_view bytes);

}  // namespace tovra
