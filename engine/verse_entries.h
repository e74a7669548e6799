// Reading the verse-keyed tables: Bible verses named by reference, and notes
// merged into one entry per verse of the reference Bible.
#pragma once

#include <functional>
#include <string>

#include "db/access_reader.h"
#include "engine/entries.h"

namespace tovra {

class TBibleNotes;
class TLTBibleModule;

// The fields a verse-keyed table is read by; the module formats name them
// differently ("Book ID" in Access, "Book" in SQLite). A table kind reads
// only the fields it needs.
struct TVerseFields {
    const char* book;     // book number
    const char* chapter;  // chapter number
    const char* verse;    // verse number, or the verse ordinal (VerseNotes)
    const char* text;     // the verse text or the note
    // Read instead of `chapter` where the table has no such column
    // (the chapter notes of e-Sword HD and X name it "ChapterBegin"); null
    // for none, when the missing `chapter` is the field error.
    const char* chapterElse = nullptr;
};

// The rows of a module's verse-keyed tables that the reading skipped as
// naming no verse of the reference Bible: how many, and the first of them as
// the numbers it holds ("book 67, chapter 1, verse 1", "book NULL",
// "verse ID 31103"; only the fields its table keys by).
struct TSkippedRows {
    size_t count = 0;
    std::string first;
};

// Appends an entry per row whose book is 1 to 66 and named by the module,
// named "%s %d:%d" with the module's book name, chapter and verse (chapter
// and verse as read); other rows are skipped and counted in `skipped`.
// With `notes`, each verse's text first gets the notes of its book, chapter
// and verse (TBibleNotes::Apply). `onEntry`, when set, is called with each
// entry as soon as it is appended.
void ReadBibleTable(TAccessTable& table, const std::string& tableName, const TVerseFields& fields,
                    EntryList& entries, const TLTBibleModule& module, TSkippedRows& skipped,
                    const std::function<void(Entry&)>& onEntry = {},
                    const TBibleNotes* notes = nullptr);

// Appends VerseCount empty entries named by VerseReference.
void LayOutVerseEntries(EntryList& entries, const TLTBibleModule& module);

// Where a note lands. A note keyed by chapter whose chapter is 0 or NULL is
// one on its book and lands where a book note does; a note keyed by verse
// whose verse is 0 or NULL is one on its chapter and lands where a chapter
// note does.
enum class NoteTable {
    BookNotes,              // book: merged into the book's first verse
    ChapterNotes,           // book, chapter: merged into the chapter's first verse
    Commentary,             // book, chapter, verse: merged into that verse
    VerseNotes,             // verse ordinal 1 to 31102: appended to that verse
    VerseNotesByReference,  // book, chapter, verse: appended to that verse
};

// Reads one note table and merges (or, for the verse notes, appends) every
// row's note into its verse entry. A row that names no verse of the
// reference Bible (a book outside 1 to 66 or that the reference Bible lacks,
// a chapter or verse below 0 or beyond its book or chapter, a verse ordinal
// outside 1 to 31102) is skipped and counted in `skipped`; no row ever
// lands on a verse of another book or chapter.
void ReadNoteTable(TAccessTable& table, const std::string& tableName, NoteTable kind,
                   const TVerseFields& fields, EntryList& entries, const TLTBibleModule& module,
                   TSkippedRows& skipped);

}  // namespace tovra
