// Devotionals (.dev, .devx) key each reading by month and day; the entries
// keep the order of the table, which is the order their author gave them.
#include "engine/devotion_entries.h"

#include <utility>

#include "engine/entry_rtf.h"

namespace tovra {
namespace {

struct TMonth {
    const char* name;
    int32_t days;  // in a leap year
};

constexpr TMonth kMonths[] = {{"January", 31}, {"February", 29}, {"March", 31},
                              {"April", 30},   {"May", 31},      {"June", 30},
                              {"July", 31},    {"August", 31},   {"September", 30},
                              {"October", 31}, {"November", 30}, {"December", 31}};

}  // namespace

std::optional<std::string> DevotionDateName(int32_t month, int32_t day) {
    if (month < 1 || month > 12) return std::nullopt;
    const TMonth& m = kMonths[month - 1];
    if (day < 1 || day > m.days) return std::nullopt;
    return std::string(m.name) + ' ' + std::to_string(day);
}

size_t ReadDevotionTable(TAccessTable& table, const std::string& tableName, EntryList& entries,
                         const std::function<void(Entry&)>& onEntry) {
    size_t skipped = 0;
    table.Open(tableName);
    // Looked up on the first row and kept: every row has the same columns.
    const TAccessField* monthField = nullptr;
    const TAccessField* dayField = nullptr;
    const TAccessField* devotionField = nullptr;
    while (!table.Eof()) {
        if (!monthField) monthField = &table.FieldByName("Month");
        if (!dayField) dayField = &table.FieldByName("Day");
        const int32_t month = monthField->AsInteger();
        const int32_t day = dayField->AsInteger();
        std::optional<std::string> name = DevotionDateName(month, day);
        if (name) {
            if (!devotionField) devotionField = &table.FieldByName("Devotion");
            TEntryText text = devotionField->AsEntryText();
            Entry& entry = entries.Append(std::move(*name));
            TakeEntryText(entry, std::move(text));
            if (onEntry) onEntry(entry);
        } else {
            ++skipped;
        }
        table.Next();
    }
    table.Close();
    return skipped;
}

}  // namespace tovra
