// The checks on a table definition that keep libmdb from following pointers
// into nothing. libmdb copies a table's usage map (the row that lists the
// table's data pages) from wherever the definition's pointer leads, without
// asking whether that row exists or has any bytes, and later reads the map
// through the copy; a map of no bytes is a null copy, a row whose offsets are
// damaged a copy of bytes outside the page. These checks are made before
// libmdb reads a definition: the catalog's on page 2, then each table's.
// The page layouts are in db/jet_format.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace tovra::jet {

// Where the fields these checks read lie; they differ between Jet 3 and Jet 4.
struct TDefinitionLayout {
    size_t pageSize;
    size_t dataRowCountOffset;  // of a data page's row count
    size_t usageMapOffset;      // of a definition's used-pages map pointer
    size_t freeMapOffset;       // of a definition's free-space map pointer
};

// Copies page `page` (pageSize bytes) to `out`; false when it cannot be read.
using PageReader = std::function<bool(uint32_t page, unsigned char* out)>;

// True when the definition that starts on `definitionPage` can be read
// safely: every page of it lies in the file (of `pageCount` pages) and is a
// definition page, its chain of pages ends without a loop, and both of its
// map pointers name a row that the data page they point into has, whose
// offsets lie inside that page; the used-pages map has at least its type
// byte, its type is one libmdb knows (an inline bitmap with its first-page
// number, or a list of bitmap pages) and every bitmap page it lists lies in
// the file.
bool TableDefinitionIsSound(const PageReader& readPage, const TDefinitionLayout& layout,
                            uint64_t pageCount, uint32_t definitionPage);

}  // namespace tovra::jet
