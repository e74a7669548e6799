// Texts that e-Sword 9 and later store compressed: a binary value (BLOB)
// holding a zlib stream, which starts at one of its first bytes and inflates
// to UTF-8 text. Premium modules hold encrypted texts in the same place
// (encrypted, then compressed); those carry no stream that inflates, and
// are never decrypted.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tovra {

// The largest text a compressed value may inflate to: 64 MiB.
inline constexpr size_t kMaxInflatedTextBytes = size_t{64} << 20;

// The stream starts at one of the first this many bytes of the value.
inline constexpr size_t kCompressedStreamReach = 11;

enum class TInflateResult {
    Inflated,       // `text` holds the inflated bytes
    NotCompressed,  // no stream starts within reach, or none inflates to its end
    TooLarge,       // a stream inflates to more than the limit
};

// Inflates the first zlib stream (header bytes 78 9C or 78 DA) that starts
// within the first kCompressedStreamReach bytes of `value` and inflates to
// its end without error, trying the places where such a header stands in
// order; bytes after the stream are ignored. `text` is overwritten (empty
// unless Inflated). A stream that would give more than `limit` bytes stops
// there as TooLarge, whatever the places after it hold.
TInflateResult InflateCompressedText(std::string_view value, std::string& text,
                                     size_t limit = kMaxInflatedTextBytes);

}  // namespace tovra
