// The dates that name a devotional's entries.
#include "engine/devotion_entries.h"

#include <gtest/gtest.h>

#include <climits>

namespace tovra {
namespace {

// A date gets a name only when the month is 1 to 12 and the day fits that month in a leap year.
// Zero, negative and extreme values must yield no name.
TEST(DevotionDateName, EveryDayOfALeapYearAndNothingElse) {
    const struct {
        int32_t month, day;
        const char* name;  // null: no date
    } cases[] = {
        {1, 1, "January 1"},     {1, 31, "January 31"}, {2, 28, "February 28"},
        {2, 29, "February 29"},  {4, 30, "April 30"},   {9, 30, "September 30"},
        {12, 31, "December 31"}, {1, 32, nullptr},      {2, 30, nullptr},
        {4, 31, nullptr},        {6, 31, nullptr},      {11, 31, nullptr},
        {13, 1, nullptr},        {0, 1, nullptr},       {1, 0, nullptr},
        {-1, 1, nullptr},        {1, -1, nullptr},      {INT32_MIN, 1, nullptr},
        {1, INT32_MAX, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.month) + "/" + std::to_string(c.day));
        const auto name = DevotionDateName(c.month, c.day);
        if (c.name) {
            EXPECT_EQ(name, c.name);
        } else {
            // The message is streamed only when the check fails, which is when a name exists, so
            // dereferencing it is valid there.
            EXPECT_FALSE(name.has_value()) << *name;
        }
    }
    // Every month has its days, 366 in all.
    int days = 0;
    // Counts the valid dates in a 12 by 31 grid. There must be exactly 366, so every day of a leap
    // year is accepted and nothing beyond it.
    for (int32_t month = 1; month <= 12; ++month)
        for (int32_t day = 1; day <= 31; ++day) days += DevotionDateName(month, day).has_value();
    EXPECT_EQ(days, 366);
}

}  // namespace
}  // namespace tovra
