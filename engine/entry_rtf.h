// The RTF an entry is converted from: an RTF or plain text as it is, an HTML
// text translated into the RTF document of the same content, the merged
// notes of a verse of which one was HTML inside the header of that
// document.
#pragma once

#include <string>
#include <string_view>

#include "db/access_reader.h"
#include "engine/entries.h"

namespace tovra {

// The form of an entry whose text is of that kind.
EntryForm EntryFormOf(TTextKind kind);

// Sets the entry's text (in joined form) and form from a text as read.
void TakeEntryText(Entry& entry, TEntryText&& text);

// Whether the entry is blank: its text is, or it is HTML without a visible
// character once its tags are dropped.
bool IsBlankEntry(const Entry& entry);

// The RTF a stored text of `form` (with the colours of HtmlNotes) is
// converted from, in `rtf` (overwritten, its room reused). For an RTF text
// it is the text itself.
void EntryRtf(std::string_view text, EntryForm form, const THtmlColours& colours, std::string& rtf);

// Merges a note read for a verse into the verse's entry: a note that is
// HTML becomes its RTF body, and one without a visible character adds
// nothing; with `separated`, a "\par" line goes between the entry's text,
// when not blank, and the note. The note's text is taken up to its first
// NUL, as every text is.
void MergeNote(Entry& entry, const TEntryText& note, bool separated);

}  // namespace tovra
