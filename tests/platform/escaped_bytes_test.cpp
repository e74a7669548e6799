// The escaping of the dump tool and of test failures.
#include "platform/escaped_bytes.h"

#include <gtest/gtest.h>

#include <string>

namespace tovra {
namespace {

TEST(EscapedBytesTest, PrintableAsciiStaysAndEverythingElseIsEscaped) {
    const struct {
        std::string bytes;
        std::string escaped;
    } cases[] = {
        {"", ""},
        {"plain text ~", "plain text ~"},
        {"a\\b\"c", "a\\\\b\\\"c"},
        {"\t\r\n", "\\t\\x0D\\x0A"},
        {std::string("\0\x01\x1F", 3), "\\x00\\x01\\x1F"},
        {"\x7F\x80\xE9\xFF", "\\x7F\\x80\\xE9\\xFF"},
        {"x\\x41", "x\\\\x41"},  // an escape-like text stays readable as text
    };
    for (const auto& c : cases) EXPECT_EQ(EscapedBytes(c.bytes), c.escaped) << c.escaped;
}

}  // namespace
}  // namespace tovra
