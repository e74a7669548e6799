/*
 * Writes an unsigned number in decimal with a comma before each group of three digits counted from
 * the right.
 */
#include "platform/grouped_decimal.h"

namespace tovra {

std::string GroupedDecimal(uint64_t n) {
    std::string digits = std::to_string(n);
    // Inserting from the right leaves the positions still to visit unchanged: 1234567 takes a
    // comma at 4, then at 1, giving 1,234,567.
    for (size_t i = digits.size(); i > 3; i -= 3) digits.insert(i - 3, 1, ',');
    return digits;
}

}  // namespace tovra
