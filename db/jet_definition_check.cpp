// Table definition checks made before libmdb follows a definition.
#include "db/jet_definition_check.h"

#include <unordered_set>
#include <vector>

#include "db/jet_format.h"
#include "platform/little_endian.h"

namespace tovra::jet {
namespace {

// The bytes of row `row` of a data page, as libmdb finds them: from the
// row's own offset to the offset of the row before it (row 0: to the end of
// the page). False when the page has no such row, the offset carries a
// flag (libmdb would take the flagged value as the start) or the two
// offsets do not enclose a piece of the page.
bool FindRow(const unsigned char* page, const TDefinitionLayout& layout, uint8_t row, size_t& start,
             size_t& length) {
    const size_t countAt = layout.dataRowCountOffset;
    if (countAt + 2 + 2 * (static_cast<size_t>(row) + 1) > layout.pageSize) return false;
    if (row >= ReadLe16(page + countAt)) return false;
    const uint16_t rawStart = ReadLe16(page + countAt + 2 + 2 * static_cast<size_t>(row));
    if (rawStart & ~kRowOffsetMask) return false;
    const size_t stop =
        row == 0 ? layout.pageSize
                 : ReadLe16(page + countAt + 2 * static_cast<size_t>(row)) & kRowOffsetMask;
    if (rawStart > stop || stop > layout.pageSize) return false;
    start = rawStart;
    length = stop - rawStart;
    return true;
}

// Reads the map row that `pointer` names into `row`; false when it is not
// a row of a data page in the file.
bool ReadMapRow(const PageReader& readPage, const TDefinitionLayout& layout, uint64_t pageCount,
                uint32_t pointer, std::vector<unsigned char>& page,
                std::vector<unsigned char>& row) {
    const uint32_t pageNumber = PageOfPointer(pointer);
    if (pageNumber == 0 || pageNumber >= pageCount || !readPage(pageNumber, page.data()))
        return false;
    if (page[0] != kPageData) return false;
    size_t start = 0;
    size_t length = 0;
    if (!FindRow(page.data(), layout, RowOfPointer(pointer), start, length)) return false;
    row.assign(page.begin() + static_cast<std::ptrdiff_t>(start),
               page.begin() + static_cast<std::ptrdiff_t>(start + length));
    return true;
}

bool UsageMapIsSound(const std::vector<unsigned char>& map, uint64_t pageCount) {
    if (map.empty()) return false;
    if (map[0] == kUsageMapInline) return map.size() >= kUsageMapBitsOffset;
    if (map[0] != kUsageMapIndirect) return false;
    for (size_t at = 1; at + 4 <= map.size(); at += 4) {
        const uint32_t bitmapPage = ReadLe32(map.data() + at);
        if (bitmapPage >= pageCount) return false;
    }
    return true;
}

}  // namespace

bool TableDefinitionIsSound(const PageReader& readPage, const TDefinitionLayout& layout,
                            uint64_t pageCount, uint32_t definitionPage) {
    if (layout.freeMapOffset + 4 > layout.pageSize || layout.usageMapOffset + 4 > layout.pageSize)
        return false;
    std::vector<unsigned char> first(layout.pageSize);
    std::vector<unsigned char> page(layout.pageSize);
    std::unordered_set<uint32_t> seen;
    for (uint32_t at = definitionPage; at != 0;) {
        if (at >= pageCount || !seen.insert(at).second) return false;
        unsigned char* buffer = at == definitionPage ? first.data() : page.data();
        if (!readPage(at, buffer) || buffer[0] != kPageTableDefinition) return false;
        at = ReadLe32(buffer + kTdefNextPageOffset);
    }
    if (seen.empty()) return false;  // page 0 is the database definition

    std::vector<unsigned char> map;
    if (!ReadMapRow(readPage, layout, pageCount, ReadLe32(first.data() + layout.usageMapOffset),
                    page, map) ||
        !UsageMapIsSound(map, pageCount))
        return false;
    return ReadMapRow(readPage, layout, pageCount, ReadLe32(first.data() + layout.freeMapOffset),
                      page, map);
}

}  // namespace tovra::jet
