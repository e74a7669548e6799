// The notes of a Bible of e-Sword HD, X and 11+ (.bbli). Its verses mark
// each note as "<not>ID</not>" and its "Notes" table holds the text behind
// each marker (Book, Chapter, Verse, ID, Note). The notes are read before
// the verses, which are converted as they are read, and each verse gets the
// texts of its notes in its markers: the footnote the conversion makes of a
// marker, "{ID}", then shows the note's text instead of the ID.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "db/access_reader.h"

namespace tovra {

class TBibleNotes {
  public:
    // Reads every row of the notes table `tableName` ("Book", "Chapter",
    // "Verse" as integers, "ID" and "Note" as text, in that order, on every
    // row), keeping the notes in row order. The first failing field or
    // table operation ends the reading with its error.
    void Read(TAccessTable& table, const std::string& tableName);

    // Adds one note of a verse, as a row of the table gives it (8-bit text,
    // the characters Windows-1252 lacks as character references).
    void Add(int32_t book, int32_t chapter, int32_t verse, std::string_view id,
             std::string_view note);

    bool Empty() const { return notes_.empty(); }

    // Gives the markers of a verse's text the text of its notes. In an HTML
    // text, each "<not>ID</not>" whose ID (read as a note's text is, below)
    // is that of a note of the verse holds that note's text instead of its
    // ID; markers of the same ID take the notes of that ID one after the
    // other, and once they are used up the first one again. Every note that
    // no marker took is appended at the end of the text as one more marker
    // ("{\cf6\super TEXT}" in an RTF or plain text, which has no markers of
    // this kind), in row order, so that no note is lost. A note whose text
    // is blank leaves its marker's ID and is not appended.
    void Apply(int32_t book, int32_t chapter, int32_t verse, TEntryText& text) const;

  private:
    struct TNote {
        std::u32string id;
        std::string text;  // as stored
    };
    using TVerseKey = std::tuple<int32_t, int32_t, int32_t>;
    std::map<TVerseKey, std::vector<TNote>> notes_;
};

// The text a footnote shows for a note as stored (8-bit text, the
// characters Windows-1252 lacks as character references), as characters:
// the text up to its first NUL, its tags dropped, its character references
// decoded, every run of white space made one space and none left at either
// end, and "{" and "}" made "(" and ")" (a footnote marker ends at its
// first brace).
std::u32string FootnoteText(std::string_view stored);

}  // namespace tovra
