// e-Sword's HTML texts translated into the RTF document of the same content,
// so that they go through the conversion exactly as that RTF would.
//
// The HTML is 8-bit text in Windows-1252 in which the characters Windows-1252
// lacks are character references. The document has a fixed header (one font,
// Arial, at 10 points, and e-Sword's sixteen colours followed by the further
// colours the text uses, in the order it first uses them; a whole document
// leaves out the colours after the last one it uses) and a body in
// which each tag that changes the formatting becomes a group: bold, italic,
// underline, super- and subscript, colours, heading sizes; blocks become
// paragraphs, table cells the cells of RTF table rows, list items
// paragraphs beginning with a bullet or their number. Unknown tags are
// dropped and their text kept; scripts, styles, the head and comments are
// dropped with their content.
//
// Any text is accepted and translated in linear time without recursion:
// unclosed, stray and misnested tags, a "<" that starts no tag, unknown and
// huge references, any nesting depth. Groups are written only where the
// formatting changes and are never nested more than a few deep; tags nested
// deeper than kMaxHtmlNesting keep their text and lose their formatting.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/color.h"

namespace tovra {

// Open tags beyond this many keep their text and lose their formatting.
inline constexpr size_t kMaxHtmlNesting = 1000;

// The colours of an RTF body beyond the sixteen of the header, in the order
// of first use: the body refers to them as colours 17, 18 and on.
using THtmlColours = std::vector<TColor>;

// Translates `html` into a whole RTF document: header, body and closing
// brace. `rtf` is overwritten; its room is reused. Its colour table ends
// with the last colour the body uses. Returns whether the text
// holds a visible character (one above 0x20) once its tags are dropped.
bool HtmlToRtf(std::string_view html, std::string& rtf);

// Appends the RTF body of `html` to `rtf`, adding the colours it uses
// beyond those of the header and `colours` to `colours`. A text without a
// visible character appends nothing, adds no colour and gives false.
bool AppendHtmlRtfBody(std::string_view html, THtmlColours& colours, std::string& rtf);

// Appends the header of the document that RTF bodies are read in, with
// `colours` after the sixteen of e-Sword. The document ends with "}".
void AppendHtmlRtfHeader(const THtmlColours& colours, std::string& rtf);

// Whether `html` holds a visible character once its tags are dropped, as
// HtmlToRtf would report it; reads only up to the first such character.
bool HtmlHasVisibleText(std::string_view html);

}  // namespace tovra
