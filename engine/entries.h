// Entries of one database: a name and a text of 8-bit lines, and how texts
// are put in joined form and judged blank.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "richtext/loading/html_to_rtf.h"

namespace tovra {

// What an entry's text holds, which decides the RTF it is converted from
// (entry_rtf.h).
enum class EntryForm : uint8_t {
    // RTF, or plain text read as RTF.
    Rtf,
    // HTML, translated into the RTF document of the same content.
    Html,
    // The RTF of notes merged into one verse, at least one of them HTML
    // (whose RTF body stands in its place): read inside the document header
    // of HTML texts, with `colours` after its sixteen.
    HtmlNotes,
};

// An entry's text is held joined: its lines, each followed by CR LF ("" for
// none), so that it passes from reading through conversion to output
// without being split and joined again. Whoever sets it gives it that form
// (NormalizeText, AppendNormalizedText). Its name is one line (see
// EntryList::Append).
struct Entry {
    std::string name;
    std::string text;
    EntryForm form = EntryForm::Rtf;
    THtmlColours colours{};  // of HtmlNotes only

    // Sets the text to `joined`, or to `raw` in joined form, in a buffer
    // that is not much larger than the text: the texts of every entry of a
    // module are held at once.
    void AssignText(std::string_view joined);
    void TakeText(std::string&& raw);
};

// The ordered entries of one database. Index errors throw EListError.
// Appending leaves every entry where it is, so that references to entries
// stay valid while more are read.
class EntryList {
  public:
    size_t Count() const { return entries_.size(); }
    // Throws "List index out of bounds (%d)" for an index outside the list.
    Entry& At(long long index);
    const Entry& At(long long index) const;
    // Appends an entry without text, its name made one line (OneLineName):
    // a name is written as the entry's heading and title, where a line
    // break would end it early and begin a line of its own.
    Entry& Append(std::string name);
    void Clear() { entries_.clear(); }

    auto begin() { return entries_.begin(); }
    auto end() { return entries_.end(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

  private:
    std::deque<Entry> entries_;
};

// Turns every control byte of `name` (0x00 to 0x1F and 0x7F: CR, LF, NUL,
// tab and the rest) into a space; every other byte stays as it is.
void OneLineName(std::string& name);

// Gives `text` the joined form of its lines, every line followed by CR LF:
// the text up to its first NUL, every line break (CR LF, a lone CR, a lone
// LF) made CR LF, and CR LF added after a last line that has none. A text
// already in that form is left as it is.
void NormalizeText(std::string& text);
// Appends the joined form of the lines of `more` (as NormalizeText gives
// it) to `text`. When `text` is a joined text itself, the result is the
// joined form of the two texts one after the other.
void AppendNormalizedText(std::string_view more, std::string& text);

// The text without the bytes 0x00 to 0x20 at both ends.
std::string_view Stripped(std::string_view text);

// True when the text is empty after stripping.
bool IsBlankText(std::string_view text);

}  // namespace tovra
