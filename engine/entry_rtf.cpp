/*
 * Connects an entry's stored text to the RTF it is converted from: sets an entry's form from the
 * kind of text read, tests for blank entries, produces the RTF for each form, and appends notes to
 * a verse's entry, switching it to HtmlNotes once an HTML note adds a body.
 */
#include "engine/entry_rtf.h"

#include <cstring>

#include "platform/reused_buffer.h"

namespace tovra {

EntryForm EntryFormOf(TTextKind kind) {
    return kind == TTextKind::Html ? EntryForm::Html : EntryForm::Rtf;
}

void TakeEntryText(Entry& entry, TEntryText&& text) {
    entry.form = EntryFormOf(text.kind);
    entry.TakeText(std::move(text.text));
}

bool IsBlankEntry(const Entry& entry) {
    if (IsBlankText(entry.text)) return true;
    return entry.form == EntryForm::Html && !HtmlHasVisibleText(entry.text);
}

void EntryRtf(std::string_view text, EntryForm form, const THtmlColours& colours,
              std::string& rtf) {
    switch (form) {
        case EntryForm::Rtf: rtf.assign(text); return;
        case EntryForm::Html:
            HtmlToRtf(text, rtf);
            rtf += "\r\n";
            return;
        case EntryForm::HtmlNotes:
            rtf.clear();
            AppendHtmlRtfHeader(colours, rtf);
            // The header's last line is the first line of the notes.
            rtf += text;
            rtf += "}\r\n";
            return;
    }
}

void MergeNote(Entry& entry, const TEntryText& note, bool separated) {
    std::string_view text = note.text;
    // A note is cut at its first NUL, so "ab\0cd" merges as "ab"; the empty check keeps memchr off
    // an empty view's data.
    if (const void* nul = text.empty() ? nullptr : std::memchr(text.data(), '\0', text.size()))
        text = text.substr(0, static_cast<size_t>(static_cast<const char*>(nul) - text.data()));
    if (note.kind != TTextKind::Html) {
        if (separated && !IsBlankText(entry.text)) entry.text += "\\par\r\n";
        AppendNormalizedText(text, entry.text);
        return;
    }
    // Reused by every call on the same thread so its room carries over from note to note;
    // LetGoIfLarge below frees it only after a large note.
    thread_local std::string body;
    body.clear();
    if (AppendHtmlRtfBody(text, entry.colours, body)) {
        if (separated && !IsBlankText(entry.text)) entry.text += "\\par\r\n";
        AppendNormalizedText(body, entry.text);
        entry.form = EntryForm::HtmlNotes;
    }
    LetGoIfLarge(body);
}

}  // namespace tovra
