#include "engine/entry_converter.h"

#include "engine/entries.h"
#include "engine/entry_rtf.h"
#include "engine/text_passes.h"
#include "platform/ascii.h"
#include "platform/reused_buffer.h"

namespace tovra {
namespace {

bool StartsWithRtfHeader(const std::string& text) {
    return StartsWithIgnoringAsciiCase(text, "{\\rtf");
}

// Writing a page without its FONT tags and cleaning it up gives exactly what
// writing it with them and cleaning it up (removing them among the passes)
// gives, when the passes before the font-tag pass can neither see a FONT tag
// nor its absence:
//   - a FONT tag holds only its font name besides fixed text, and no font
//     name holds a control byte (which line-end normalising would see), a
//     backslash (which would let "\par" or a colour-11 group be found in
//     it) or a ">" (which would end the tag early, so that the font-tag pass
//     leaves the rest). A "<" in a name does no harm: what the other passes
//     make of it ends at the tag's own ">", so the tag still goes whole;
//   - the writer puts FONT tags only around a run's other tags, never inside
//     an underline's text; text in HTML-code styles, written as it is, could
//     put them there, so no style may be one;
//   - the page written without them holds no backslash (no "\par" or
//     colour-11 group can then be made or broken by a tag's absence) and
//     nothing the font-tag pattern would remove.
bool FontTagsCanBeLeftOut(const TRichDoc& document) {
    const TRDStyle* style = document.Style();
    if (!style) return false;
    const TFontInfos& styles = style->TextStyles;
    for (int i = 0; i < styles.Count(); ++i) {
        const TFontInfo& s = styles.Items(i);
        if (s.Options.Has(rdteoHTMLCode)) return false;
        for (const char c : s.FontName) {
            if (static_cast<unsigned char>(c) < 0x20 || c == '\\' || c == '>') return false;
        }
    }
    return true;
}

bool PageWithoutFontTagsIsPlain(std::string_view page) {
    return page.find('\\') == std::string_view::npos &&
           FindFontTag(page, 0) == std::string_view::npos;
}

// The joined text of the lines of a joined text, each stripped of the bytes
// 0x00 to 0x20 at both ends, without the lines that are blank; a text of
// fewer than two lines is kept as it is.
void KeepStrippedLines(std::string_view joined, std::string& out) {
    out.clear();
    size_t lines = 0;
    for (size_t at = 0; (at = joined.find("\r\n", at)) != std::string_view::npos; at += 2) {
        if (++lines == 2) break;
    }
    if (lines < 2) {
        out.assign(joined);
        return;
    }
    out.reserve(joined.size());
    for (size_t start = 0; start < joined.size();) {
        size_t end = joined.find("\r\n", start);
        if (end == std::string_view::npos) end = joined.size();
        const std::string_view line = Stripped(joined.substr(start, end - start));
        if (!line.empty()) {
            out.append(line);
            out += "\r\n";
        }
        start = end + 2;
    }
}

// Removes the bytes 0x00 to 0x20 at both ends of `text`, in place.
void Strip(std::string& text) {
    const std::string_view stripped = Stripped(text);
    if (stripped.size() == text.size()) return;
    const size_t start = static_cast<size_t>(stripped.data() - text.data());
    text.erase(start + stripped.size());
    text.erase(0, start);
}

// An entry above this size gives its document and buffers back once
// converted.
constexpr size_t kLargeEntryBytes = kKeptBufferBytes;

// Gives `to` the text of `from`, the converter's own buffer: a large text's
// buffer moves (`from` takes `to`'s), a short one is copied, so that the
// buffer of a short page stays with its job.
void GiveText(std::string& from, std::string& to) {
    if (from.size() > kLargeEntryBytes) {
        to.swap(from);
    } else {
        to.assign(from);
    }
}

}  // namespace

TEntryConverter::TEntryConverter() : document_(std::make_unique<TRichDoc>()) {
    // Characters outside the ANSI code page travel through the document as
    // markers and end as character references.
    reader_.UnmappableChar = &AppendUnicodeMarker;
}

TEntryConverter::~TEntryConverter() = default;

void TEntryConverter::Translate(std::string& text, EntryForm form, const THtmlColours& colours) {
    if (form == EntryForm::Rtf) return;
    EntryRtf(text, form, colours, translated_);
    // The HTML's buffer serves the next translation.
    text.swap(translated_);
}

void TEntryConverter::Convert(TEntryJob& job, bool removeFonts) {
    std::string* text = &job.text;
    if (job.form != EntryForm::Rtf) {
        EntryRtf(job.text, job.form, job.colours, translated_);
        text = &translated_;
    }
    const bool bible = job.kind == ModuleKind::Bible;
    bool readWhole = false;
    if (text->size() > kLargeEntryBytes) {
        readWhole = bible ? ConvertBible(std::move(*text), removeFonts, job.page, job.italics,
                                         job.footnotes)
                          : ConvertHtml(std::move(*text), job.entry->name, removeFonts, job.page);
    } else {
        const std::string_view shortText = *text;
        readWhole = bible
                        ? ConvertBible(shortText, removeFonts, job.page, job.italics, job.footnotes)
                        : ConvertHtml(shortText, job.entry->name, removeFonts, job.page);
    }
    job.damaged = !readWhole;
}

bool TEntryConverter::Load(std::string_view rtf, bool wrapped) {
    TRichDocRDData& doc = document_->RDData();
    doc.Clear();
    if (TRDStyle* style = document_->Style()) {
        style->ResetTextStyles();
        style->ResetParaStyles();
        style->ResetListStyles();
    }
    if (!LoadRtf(doc, &reader_, rtf)) return false;
    // A wrapped text ends with the wrap's "}" and a line break: a reader
    // that stopped before that brace met a "}" of the entry's own that
    // closed the wrap early, and the rest of the entry was not read.
    return !wrapped || reader_.ReadLength() + 2 >= rtf.size();
}

void TEntryConverter::LetGoOfLargeDocument(size_t textBytes) {
    if (textBytes > kLargeEntryBytes) document_ = std::make_unique<TRichDoc>();
}

void TEntryConverter::LetGoOfLargeBuffers() {
    LetGoIfLarge(translated_);
    LetGoIfLarge(joined_);
    LetGoIfLarge(written_);
    LetGoIfLarge(work_);
    LetGoIfLarge(scratch_);
}

bool TEntryConverter::ConvertHtml(std::string_view text, std::string_view name, bool removeFonts,
                                  std::string& page) {
    joined_.assign(text);
    return ConvertJoinedHtml(name, removeFonts, page);
}

bool TEntryConverter::ConvertHtml(std::string&& text, std::string_view name, bool removeFonts,
                                  std::string& page) {
    joined_.swap(text);
    text.clear();
    return ConvertJoinedHtml(name, removeFonts, page);
}

// Entry texts are held joined (every line followed by CR LF), and every
// text given back to an entry is put in that form. A written page is
// normalised before use, as the writers can put any bytes in it; the passes
// after that neither insert nor remove a CR or an LF on its own (each match
// they change starts and ends at a printable byte), so the page stays in
// joined form except for the last CR LF, which stripping removed.
//
// A very long entry is held in as few copies as can be: its text becomes the
// document, whose page replaces it, and each pass replaces the page it
// worked on.
bool TEntryConverter::ConvertJoinedHtml(std::string_view name, bool removeFonts,
                                        std::string& page) {
    const size_t textBytes = joined_.size();
    const bool wrapped = !StartsWithRtfHeader(joined_);
    if (wrapped) {
        // The lines "{\rtf1" and "}" around the entry's lines.
        joined_.insert(0, "{\\rtf1\r\n");
        joined_ += "}\r\n";
    }
    MarkUnicodeEscapes(joined_);
    const bool readWhole = Load(joined_, wrapped);
    LetGoIfLarge(joined_);

    // Font tags to be removed are not written at all where that is sure to
    // give the same page (see FontTagsCanBeLeftOut).
    bool fontTagsLeftOut = removeFonts && FontTagsCanBeLeftOut(*document_);
    WritePage(name, fontTagsLeftOut);
    if (fontTagsLeftOut && !PageWithoutFontTagsIsPlain(written_)) {
        fontTagsLeftOut = false;
        WritePage(name, false);
    }
    LetGoOfLargeDocument(textBytes);
    if (Stripped(written_).empty()) {
        GiveText(written_, page);
        LetGoOfLargeBuffers();
        return readWhole;
    }
    Strip(written_);
    work_.swap(written_);
    if (!htmlPasses_) htmlPasses_ = std::make_unique<THtmlPasses>();
    THtmlPasses& passes = *htmlPasses_;
    ReplaceParagraphMarkup(work_, scratch_);
    passes.BodyTag(work_);
    passes.Colour11Groups(work_);
    passes.UnderlinedUnderscores(work_);
    if (removeFonts && !fontTagsLeftOut) passes.FontTags(work_);
    passes.EmptyParagraphs(work_);
    UnmarkUnicodeEscapes(work_);
    // Joined form again: only the last CR LF is missing (see above).
    if (!work_.empty() && work_.back() != '\n') work_ += "\r\n";
    GiveText(work_, page);
    LetGoOfLargeBuffers();
    return readWhole;
}

void TEntryConverter::WritePage(std::string_view title, bool withoutFontTags) {
    written_.clear();
    StringSink sink(written_);
    document_->SaveHtml(sink, title,
                        withoutFontTags ? TRDSaveOptions{rdsoNoFontTags} : TRDSaveOptions{});
    NormalizeText(written_);
}

bool TEntryConverter::ConvertBible(std::string_view text, bool removeFonts, std::string& verse,
                                   bool& italics, bool& footnotes) {
    work_.assign(Stripped(text));
    return ConvertWorkBible(removeFonts, verse, italics, footnotes);
}

bool TEntryConverter::ConvertBible(std::string&& text, bool removeFonts, std::string& verse,
                                   bool& italics, bool& footnotes) {
    work_.swap(text);
    text.clear();
    Strip(work_);
    return ConvertWorkBible(removeFonts, verse, italics, footnotes);
}

bool TEntryConverter::ConvertWorkBible(bool removeFonts, std::string& verse, bool& italics,
                                       bool& footnotes) {
    const size_t textBytes = work_.size();
    if (!biblePasses_) biblePasses_ = std::make_unique<TBiblePasses>();
    TBiblePasses& passes = *biblePasses_;
    MarkUnicodeEscapes(work_);
    italics = passes.ItalicGroups(work_);
    footnotes = passes.FootnoteMarkers(work_);
    // The wrap comes after the passes, which must not see it. Its lines,
    // joined, are the wrapped text and one line break.
    work_.insert(0, "{\\rtf1 ");
    work_ += "}\r\n";
    const bool readWhole = Load(work_, true);
    LetGoIfLarge(work_);

    written_.clear();
    StringSink sink(written_);
    if (removeFonts) {
        document_->SaveText(sink);
    } else {
        document_->SaveHtml(sink, "", {});
    }
    LetGoOfLargeDocument(textBytes);
    NormalizeText(written_);
    UnmarkUnicodeEscapes(written_);

    if (!removeFonts) {
        verse.assign(ExtractBody(written_));
        NormalizeText(verse);
    } else {
        KeepStrippedLines(written_, verse);
    }
    LetGoOfLargeBuffers();
    return readWhole;
}

}  // namespace tovra
