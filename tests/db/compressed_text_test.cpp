// Compressed texts: where a stream may start, which values hold one, and
// the limit on what one may inflate to.
#include "db/compressed_text.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

namespace tovra {
namespace {

// `text` as a zlib stream at `level` (the default gives 78 9C, 9 gives 78 DA).
std::string Stream(const std::string& text, int level = Z_DEFAULT_COMPRESSION) {
    // compressBound gives the worst-case size, and the buffer is then cut to the size compress2
    // reports.
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    std::string stream(size, '\0');
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(stream.data()), &size,
                        reinterpret_cast<const Bytef*>(text.data()),
                        static_cast<uLong>(text.size()), level),
              Z_OK);
    stream.resize(size);
    return stream;
}

const std::string kText =
    "<p>In the beginning was the Word: \xCE\xBB\xCF\x8C\xCE\xB3\xCE\xBF\xCF\x82.</p>";

TEST(CompressedText, WhereAStreamMayStartAndWhatMakesOne) {
    const std::string stream = Stream(kText);
    std::string damaged = stream;
    // Flipping the last byte changes only the Adler-32 trailer. The data still inflates, but the
    // check fails and the value counts as not compressed.
    damaged[damaged.size() - 1] ^= 0x55;  // its Adler-32 checksum
    std::string corrupt = stream;
    corrupt[4] = '\xFF';
    // A stream is found only at offsets 0 to 10 and only behind the 78 9C or 78 DA header; level
    // 1's header is not recognised. A header that starts no stream is passed over for a later one,
    // and bytes after a complete stream are ignored.
    const struct {
        const char* what;
        std::string value;
        TInflateResult result;
    } cases[] = {
        {"at the first byte", stream, TInflateResult::Inflated},
        {"at the highest level (78 DA)", Stream(kText, 9), TInflateResult::Inflated},
        {"at the fastest level (78 01) there is no header", Stream(kText, 1),
         TInflateResult::NotCompressed},
        {"after a four-byte prefix", std::string("\x3E\0\0\0", 4) + stream,
         TInflateResult::Inflated},
        {"at byte 10, the last place", std::string(10, '\0') + stream, TInflateResult::Inflated},
        {"at byte 11, out of reach", std::string(11, '\0') + stream, TInflateResult::NotCompressed},
        {"after a header that starts no stream", std::string("\x78\x9C\0\0", 4) + stream,
         TInflateResult::Inflated},
        {"with bytes after the stream", stream + "trailing bytes", TInflateResult::Inflated},
        {"cut short", stream.substr(0, stream.size() - 5), TInflateResult::NotCompressed},
        {"cut after its header", stream.substr(0, 2), TInflateResult::NotCompressed},
        {"with a wrong checksum", damaged, TInflateResult::NotCompressed},
        {"with corrupt data", corrupt, TInflateResult::NotCompressed},
        {"encrypted bytes", "\x8F\x13\x02\xE4\x7A\x11\x22\x33", TInflateResult::NotCompressed},
        {"one byte of a header", "\x78", TInflateResult::NotCompressed},
        {"empty", "", TInflateResult::NotCompressed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // text starts with leftover content, so the check below proves that every result except
        // Inflated clears it.
        std::string text = "left over";
        EXPECT_EQ(InflateCompressedText(c.value, text), c.result);
        EXPECT_EQ(text, c.result == TInflateResult::Inflated ? kText : "");
    }
}

// An empty stream still counts as compressed and gives empty text, which is different from
// NotCompressed.
TEST(CompressedText, AnEmptyTextInflatesToNothing) {
    std::string text = "left over";
    EXPECT_EQ(InflateCompressedText(Stream(""), text), TInflateResult::Inflated);
    EXPECT_EQ(text, "");
}

// A text of exactly the limit inflates and one byte more does not, also
// from a later place, at limits below and above the first output buffer.
TEST(CompressedText, TheLimitIsTheLargestTextThatInflates) {
    // For each limit, a text of exactly that size inflates and one byte more gives TooLarge with
    // the text cleared.
    for (const size_t limit : {size_t{1}, size_t{4096}, size_t{100000}}) {
        SCOPED_TRACE(limit);
        const std::string atLimit(limit, 'a');
        std::string text;
        EXPECT_EQ(InflateCompressedText(Stream(atLimit), text, limit), TInflateResult::Inflated);
        EXPECT_EQ(text, atLimit);
        EXPECT_EQ(InflateCompressedText(Stream(atLimit + "a"), text, limit),
                  TInflateResult::TooLarge);
        EXPECT_EQ(text, "");
        // Two header bytes push the real stream to offset 2. The limit still applies there, and
        // the result is TooLarge rather than the value being passed over as uncompressed.
        EXPECT_EQ(
            InflateCompressedText(std::string("\x78\x9C", 2) + Stream(atLimit + "a"), text, limit),
            TInflateResult::TooLarge);
    }
}

}  // namespace
}  // namespace tovra
