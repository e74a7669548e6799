// The named character references of HTML 4 ("&amp;", "&eacute;", "&alpha;"
// and the rest of its 252 names), for the readers that decide whether a
// text is HTML and the translation of HTML texts.
#pragma once

#include <cstddef>
#include <string_view>

namespace tovra {

// The longest name of the set ("thetasym").
inline constexpr size_t kLongestHtmlEntityName = 8;

// The character a name stands for (letter case counts: "Alpha" and "alpha"
// differ), or 0 for a name the set does not have.
char32_t HtmlEntityCharacter(std::string_view name);

}  // namespace tovra
