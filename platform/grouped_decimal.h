// Numbers written for people: the decimal digits in groups of three
// ("1,204", "52,428,800"), as the status log's lines give row numbers, row
// counts and sizes.
#pragma once

#include <cstdint>
#include <string>

namespace tovra {

std::string GroupedDecimal(uint64_t n);

}  // namespace tovra
