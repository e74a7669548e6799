// The plain-text writer: the characters of the text items and of tables,
// with CR LF before every item that starts a paragraph or a line.
#pragma once

#include "richtext/document/document.h"
#include "richtext/document/output_sink.h"

namespace tovra {

// Writes the whole document as 8-bit text: the text items and tables; list
// markers write nothing. False when a write failed (the output ends there).
bool WriteText(OutputSink& stream, const TCustomRDData& document);

}  // namespace tovra
