// Verse-keyed reading. Book numbers count from 1 to 66 and verse ordinals
// from 1 to 31102 (the KJV layout the notes are keyed by). A row that names
// no verse of the reference Bible is skipped, after the fields that decide
// it have been read, and counted for the file's log.
#include "engine/verse_entries.h"

#include <charconv>
#include <span>
#include <utility>

#include "engine/bible_notes.h"
#include "engine/entry_rtf.h"
#include "refbible/module.h"

namespace tovra {
namespace {

constexpr int32_t kBookCount = 66;
constexpr int32_t kVerseIdCount = 31102;

bool InBookRange(int32_t book) { return book >= 1 && book <= kBookCount; }

// "Book chapter:verse".
std::string FormatReference(const std::string& book, int32_t chapter, int32_t verse) {
    char numbers[2][12];
    const auto chapterLength = static_cast<size_t>(
        std::to_chars(numbers[0], numbers[0] + sizeof numbers[0], chapter).ptr - numbers[0]);
    const auto verseLength = static_cast<size_t>(
        std::to_chars(numbers[1], numbers[1] + sizeof numbers[1], verse).ptr - numbers[1]);
    std::string reference;
    reference.reserve(book.size() + 2 + chapterLength + verseLength);
    reference.append(book).append(1, ' ').append(numbers[0], chapterLength).append(1, ':');
    reference.append(numbers[1], verseLength);
    return reference;
}

// A field of the open table looked up by name on its first use and kept
// for the following rows; a missing field throws at its first use, as a
// lookup on every row does.
// With a name to fall back on, the field of that name stands in for a
// missing one; the error names the field asked for.
class TCachedField {
  public:
    TCachedField(TAccessTable& table, std::string name, const char* elseName = nullptr)
        : table_(table), name_(std::move(name)), elseName_(elseName) {}
    const TAccessField& operator*() {
        if (!field_ && elseName_) {
            field_ = table_.FindField(name_);
            if (!field_) field_ = table_.FindField(elseName_);
        }
        if (!field_) field_ = &table_.FieldByName(name_);
        return *field_;
    }
    const TAccessField* operator->() { return &**this; }

  private:
    TAccessTable& table_;
    std::string name_;
    const char* elseName_;
    const TAccessField* field_ = nullptr;
};

// A key field of a row and the word that names it in the description of a
// skipped row.
struct TRowKey {
    const char* label;
    TCachedField* field;
};

// Counts the current row as skipped; the first one is described by its keys.
void CountSkipped(TSkippedRows& skipped, std::span<const TRowKey> keys) {
    if (skipped.count++ > 0) return;
    for (const TRowKey& key : keys) {
        if (!skipped.first.empty()) skipped.first += ", ";
        skipped.first += key.label;
        skipped.first += ' ';
        skipped.first +=
            (*key.field)->IsNull() ? "NULL" : std::to_string((*key.field)->AsInteger());
    }
}

// The ordinal of the verse a note lands on, or 0 when the note names no
// verse of the reference Bible. `chapter` and `verse` are 0 where the row
// has none (NULL, or a table that is not keyed by it): a note without a
// chapter lands on its book's first verse, one without a verse on its
// chapter's first verse. VerseOrdinal clamps a verse or chapter that the
// book lacks to a verse of the chapter or book before it, so the verse it
// gives must be the one asked for.
int32_t NoteOrdinal(const TLTBibleModule& module, int32_t book, int32_t chapter, int32_t verse) {
    if (!InBookRange(book) || chapter < 0 || verse < 0) return 0;
    int32_t ordinal = 0;
    if (chapter == 0) {
        ordinal = module.BookFirstVerse(book);
    } else {
        ordinal = module.VerseOrdinal(book, chapter, verse == 0 ? 1 : verse);
    }
    int32_t foundBook = 0, foundChapter = 0, foundVerse = 0;
    module.VerseLocation(ordinal, foundBook, foundChapter, foundVerse);
    if (foundBook != book) return 0;
    if (chapter != 0 && foundChapter != chapter) return 0;
    if (chapter != 0 && verse != 0 && foundVerse != verse) return 0;
    return ordinal;
}

}  // namespace

void ReadBibleTable(TAccessTable& table, const std::string& tableName, const TVerseFields& fields,
                    EntryList& entries, const TLTBibleModule& module, TSkippedRows& skipped,
                    const std::function<void(Entry&)>& onEntry, const TBibleNotes* notes) {
    const auto& names = module.BookNames();
    table.Open(tableName);
    TCachedField bookField(table, fields.book), chapterField(table, fields.chapter),
        verseField(table, fields.verse), textField(table, fields.text);
    const TRowKey keys[] = {
        {"book", &bookField}, {"chapter", &chapterField}, {"verse", &verseField}};
    while (!table.Eof()) {
        const int32_t book = bookField->AsInteger();
        const int32_t chapter = chapterField->AsInteger();
        const int32_t verse = verseField->AsInteger();
        if (InBookRange(book) && static_cast<size_t>(book) <= names.size()) {
            TEntryText text = textField->AsEntryText();
            if (notes) notes->Apply(book, chapter, verse, text);
            Entry& entry = entries.Append(
                FormatReference(names[static_cast<size_t>(book - 1)], chapter, verse));
            TakeEntryText(entry, std::move(text));
            if (onEntry) onEntry(entry);
        } else {
            CountSkipped(skipped, keys);
        }
        table.Next();
    }
    table.Close();
}

void LayOutVerseEntries(EntryList& entries, const TLTBibleModule& module) {
    const uint16_t count = module.VerseCount();
    for (uint32_t ordinal = 1; ordinal <= count; ++ordinal)
        entries.Append(module.VerseReference(static_cast<uint16_t>(ordinal), false));
}

void ReadNoteTable(TAccessTable& table, const std::string& tableName, NoteTable kind,
                   const TVerseFields& fields, EntryList& entries, const TLTBibleModule& module,
                   TSkippedRows& skipped) {
    table.Open(tableName);
    TCachedField bookField(table, fields.book),
        chapterField(table, fields.chapter, fields.chapterElse), verseField(table, fields.verse),
        textField(table, fields.text);
    const bool byChapter = kind != NoteTable::BookNotes;
    const bool byVerse = kind == NoteTable::Commentary || kind == NoteTable::VerseNotesByReference;
    // The keys that describe a skipped row: those the table is keyed by.
    const TRowKey referenceKeys[] = {
        {"book", &bookField}, {"chapter", &chapterField}, {"verse", &verseField}};
    const TRowKey verseIdKey[] = {{"verse ID", &verseField}};
    std::span<const TRowKey> keys(referenceKeys, byVerse ? 3 : byChapter ? 2 : 1);
    if (kind == NoteTable::VerseNotes) keys = verseIdKey;
    while (!table.Eof()) {
        if (kind == NoteTable::VerseNotes) {
            const int32_t verseId = verseField->AsInteger();
            if (verseId >= 1 && verseId <= kVerseIdCount && verseId <= module.VerseCount()) {
                MergeNote(entries.At(verseId - 1), textField->AsEntryText(), false);
            } else {
                CountSkipped(skipped, keys);
            }
        } else {
            const int32_t book = bookField->AsInteger();
            const int32_t chapter = byChapter ? chapterField->AsInteger() : 0;
            const int32_t verse = byVerse ? verseField->AsInteger() : 0;
            const int32_t ordinal = NoteOrdinal(module, book, chapter, verse);
            if (ordinal == 0) {
                CountSkipped(skipped, keys);
            } else {
                const TEntryText comments = textField->AsEntryText();
                // Personal notes follow what the verse holds directly; a
                // commentary's notes are set apart by a paragraph.
                MergeNote(entries.At(static_cast<long long>(ordinal) - 1), comments,
                          kind != NoteTable::VerseNotesByReference);
            }
        }
        table.Next();
    }
    table.Close();
}

}  // namespace tovra
