// Strings reused from entry to entry keep their room, so that converting an
// entry allocates little; one that a very long entry made large gives its
// room back once used, so that a module's few long entries do not keep
// memory in proportion to their size for the rest of the run.
#pragma once

#include <cstddef>
#include <string>

namespace tovra {

// The room a reused buffer keeps by default.
inline constexpr size_t kKeptBufferBytes = size_t{1} << 20;

// Frees `buffer`'s room (leaving it empty) when it exceeds `keep` bytes.
inline void LetGoIfLarge(std::string& buffer, size_t keep = kKeptBufferBytes) {
    if (buffer.capacity() > keep) std::string().swap(buffer);
}

}  // namespace tovra
