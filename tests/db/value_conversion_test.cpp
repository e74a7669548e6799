// The value conversions both database backends share.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "db/database_backend.h"

namespace tovra {
namespace {

// The integer, or the error's text.
std::string IntegerOrError(double value) {
    // Folding the exception into the returned string lets successes and failures share one
    // expected column.
    try {
        return std::to_string(IntegerOfDouble(value));
    } catch (const EInvalidInteger& e) {
        return e.what();
    }
}

TEST(ValueConversionTest, DoublesRoundToIntegersOnlyInsideThe32BitRange) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        std::string expected;
    };
    // Halves round away from zero, and the limits are checked at exactly representable doubles.
    // 2147483646.5 rounds up to the maximum, and the double just below 2147483647.5 still rounds
    // down to it. 2147483647.5 itself would round past the maximum and is rejected, and the
    // minimum side mirrors this. NaN, both infinities and 1e300 are rejected with their value
    // quoted in the message.
    const std::vector<Case> cases = {
        {0.0, "0"},
        {0.5, "1"},
        {-0.5, "-1"},
        {2.4999, "2"},
        {2147483646.5, "2147483647"},
        {std::nextafter(2147483647.5, 0.0), "2147483647"},
        {2147483647.0, "2147483647"},
        {2147483647.5, "'2147483647.5' is not a valid integer value"},
        {2147483648.0, "'2147483648' is not a valid integer value"},
        {-2147483647.5, "-2147483648"},
        {std::nextafter(-2147483648.5, 0.0), "-2147483648"},
        {-2147483648.0, "-2147483648"},
        {-2147483648.5, "'-2147483648.5' is not a valid integer value"},
        {-2147483649.0, "'-2147483649' is not a valid integer value"},
        {1e300, "'1e+300' is not a valid integer value"},
        {kNaN, "'nan' is not a valid integer value"},
        {kInfinity, "'inf' is not a valid integer value"},
        {-kInfinity, "'-inf' is not a valid integer value"},
    };
    for (const Case& c : cases) {
        // Traces each input as text, so a failing row names its value.
        SCOPED_TRACE(TextOfDouble(c.value));
        EXPECT_EQ(IntegerOrError(c.value), c.expected);
    }
}

TEST(ValueConversionTest, CountsGroupThreeDigitsWithCommas) {
    const std::vector<std::pair<uint64_t, std::string>> cases = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {1204, "1,204"},
        {31102, "31,102"},
        {999999, "999,999"},
        {1000000, "1,000,000"},
        {18446744073709551615u, "18,446,744,073,709,551,615"},
    };
    // Digits group from the right, so 1204 gives 1,204. The largest uint64_t keeps all twenty
    // digits in seven groups.
    for (const auto& [n, text] : cases) EXPECT_EQ(GroupedDecimal(n), text);
}

}  // namespace
}  // namespace tovra
