// Bytes shown as printable ASCII, for people reading dumps and test
// failures: C-style escapes for everything else.
#pragma once

#include <string>
#include <string_view>

namespace tovra {

// `bytes` with the backslash and the double quote escaped, the tab as \t,
// and every other byte below 0x20 or from 0x7F on as \xHH (upper-case
// hexadecimal), line ends included.
std::string EscapedBytes(std::string_view bytes);

}  // namespace tovra
