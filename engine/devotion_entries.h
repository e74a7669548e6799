// Reading a devotional's table: one entry per day of the year, named by its
// date in English.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "db/access_reader.h"
#include "engine/entries.h"

namespace tovra {

// The name of the date a devotional row gives, "January 1" to "December 31";
// nothing when the month and day name no date of a leap year (February 29
// is one).
std::optional<std::string> DevotionDateName(int32_t month, int32_t day);

// Appends an entry per row of the devotional table `tableName`, in the
// order the rows are stored, named by DevotionDateName of its "Month" and
// "Day" (read on every row, NULL as 0), with the "Devotion" as its text
// (read only for a row that names a date). Returns how many rows named no
// date and were skipped. `onEntry`, when set, is called with each entry as
// soon as it is appended. The first failing field or table operation ends
// the reading with its error.
size_t ReadDevotionTable(TAccessTable& table, const std::string& tableName, EntryList& entries,
                         const std::function<void(Entry&)>& onEntry = {});

}  // namespace tovra
