// Turns one entry's stored text into the text the output file carries: an
// HTML entry (dictionaries, topics, commentaries, notes) into a cleaned-up
// HTML page, a Bible verse into plain text or HTML body text. The converter
// owns a styled document, an RTF reader, the text passes and buffers that it
// reuses from entry to entry, and resets the document's text, paragraph and
// list styles before every entry: a page depends only on the entry's text,
// its name, the path and the font option, never on the entries before it.
//
// One converter serves one thread at a time; a conversion run gives each of
// its threads a converter of its own.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/entries.h"
#include "engine/module_kind.h"
#include "richtext/document/rich_doc.h"
#include "richtext/loading/rtf_builder.h"

namespace tovra {

struct THtmlPasses;
struct TBiblePasses;

// One entry on its way from its stored text to its page.
struct TEntryJob {
    ModuleKind kind = ModuleKind::Dictionary;  // Bible: a verse; else an HTML entry
    Entry* entry = nullptr;           // its name titles the page; stays put until taken back
    std::string text;                 // the stored text, in joined form; a long one is used up
    size_t textBytes = 0;             // its length
    EntryForm form = EntryForm::Rtf;  // what it holds
    THtmlColours colours;             // of HtmlNotes
    std::string page;                 // the converted text, in joined form
    bool italics = false, footnotes = false;  // a verse's italic groups and footnote markers
    bool damaged = false;                     // its RTF could not be read to its end
};

class TEntryConverter {
  public:
    TEntryConverter();
    ~TEntryConverter();
    TEntryConverter(const TEntryConverter&) = delete;
    TEntryConverter& operator=(const TEntryConverter&) = delete;

    // Converts a job's entry with `removeFonts`: its text (translated first
    // when it is HTML) becomes its page, and for a verse the italics and
    // footnotes flags are set; `damaged` tells whether its RTF could not be
    // read to its end. A long text's buffer is used instead of copied; a
    // short one is copied, and the page copied into the job's buffer, so
    // that the buffers of the many short entries stay with the thread that
    // made them (one freed by another thread costs a lock that thread's
    // allocations share).
    void Convert(TEntryJob& job, bool removeFonts);

    // Replaces a stored text of `form` (with the colours of HtmlNotes) by
    // the RTF it is converted from: an HTML text by the RTF document of the
    // same content; an RTF text stays as it is.
    void Translate(std::string& text, EntryForm form, const THtmlColours& colours);

    // The page of an HTML entry whose text (in joined form) is `text`, titled
    // `name`, in joined form; font tags go when `removeFonts`.
    // Every conversion returns whether the entry's RTF was read to its end;
    // damaged RTF is converted as far as it could be read. The forms that
    // take the text as an rvalue use its buffer instead of copying it, and
    // leave it holding no text.
    bool ConvertHtml(std::string_view text, std::string_view name, bool removeFonts,
                     std::string& page);
    bool ConvertHtml(std::string&& text, std::string_view name, bool removeFonts,
                     std::string& page);
    // The text of a Bible verse in joined form: plain text when
    // `removeFonts`, else HTML body text. `italics` and `footnotes` tell
    // whether the verse had italic groups or footnote markers.
    bool ConvertBible(std::string_view text, bool removeFonts, std::string& verse, bool& italics,
                      bool& footnotes);
    bool ConvertBible(std::string&& text, bool removeFonts, std::string& verse, bool& italics,
                      bool& footnotes);

    // The document the last entry was loaded into, as that entry left it
    // (for the tests and fuzz targets that check its invariants); empty
    // after an entry of more than a MiB, whose document is let go once
    // written.
    const TRichDoc& LastLoaded() const { return *document_; }

  private:
    // The conversions of the text in joined_ (HTML) or work_ (Bible).
    bool ConvertJoinedHtml(std::string_view name, bool removeFonts, std::string& page);
    bool ConvertWorkBible(bool removeFonts, std::string& verse, bool& italics, bool& footnotes);
    // Clears the document, resets its styles and loads `rtf`; false when the
    // reader stopped on an error or, for a text the converter `wrapped` in
    // a group, before the wrap's end. Whatever the document holds afterwards
    // is written.
    bool Load(std::string_view rtf, bool wrapped);
    // The document as an HTML page in joined form, with or without FONT tags.
    void WritePage(std::string_view title, bool withoutFontTags);
    // Once an entry of `textBytes` is written: a large entry's document
    // gives its memory back.
    void LetGoOfLargeDocument(size_t textBytes);
    // Once an entry is converted: buffers a large entry made large give
    // their memory back.
    void LetGoOfLargeBuffers();

    std::unique_ptr<TRichDoc> document_;
    TRDRTFReaderProperties reader_;
    // The passes of each path, made on first use.
    std::unique_ptr<THtmlPasses> htmlPasses_;
    std::unique_ptr<TBiblePasses> biblePasses_;
    std::string joined_, written_, work_, scratch_, translated_;
};

}  // namespace tovra
