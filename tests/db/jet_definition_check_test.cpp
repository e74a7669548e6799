// The definition checks on a generated database whose bytes are changed in
// the ways that made libmdb follow pointers into nothing.
#include "db/jet_definition_check.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "db/jet_format.h"
#include "platform/little_endian.h"
#include "support/databases.h"
#include "support/temp_folder.h"

namespace tovra::jet {
namespace {

constexpr TDefinitionLayout kJet4 = {kJet4PageSize, kDataRowCountOffset, kTdefUsedPagesMapOffset,
                                     kTdefFreePagesMapOffset};

// dictionary.dct: the catalog's definition on page 2, the table
// "Dictionary" on page 4, whose used-pages map is row 20 of the map page.
constexpr uint32_t kCatalogPage = kCatalogDefinitionPage;
constexpr uint32_t kTablePage = 4;

class DefinitionCheckTest : public ::testing::Test {
  public:
    DefinitionCheckTest()
        : file_(test_support::ReadFile(test_support::Database("dictionary.dct"))) {}

    bool Sound(uint32_t page) const {
        const std::string& file = file_;
        const PageReader read = [&file](uint32_t n, unsigned char* out) {
            if ((static_cast<size_t>(n) + 1) * kJet4PageSize > file.size()) return false;
            std::memcpy(out, file.data() + static_cast<size_t>(n) * kJet4PageSize, kJet4PageSize);
            return true;
        };
        return TableDefinitionIsSound(read, kJet4, file_.size() / kJet4PageSize, page);
    }

    unsigned char* Page(uint32_t n) {
        return reinterpret_cast<unsigned char*>(file_.data()) + n * kJet4PageSize;
    }
    uint32_t MapPointer(uint32_t definitionPage) {
        return ReadLe32(Page(definitionPage) + kTdefUsedPagesMapOffset);
    }
    // The row-offset slot of the table's used-pages map row.
    unsigned char* MapOffsetSlot() {
        const uint32_t pointer = MapPointer(kTablePage);
        return Page(PageOfPointer(pointer)) + kDataHeaderSize + 2 * RowOfPointer(pointer);
    }
    // The map row's first byte; its row ends where the row before it starts.
    unsigned char* MapRow() {
        return Page(PageOfPointer(MapPointer(kTablePage))) +
               (ReadLe16(MapOffsetSlot()) & kRowOffsetMask);
    }
    uint16_t MapRowEnd() { return ReadLe16(MapOffsetSlot() - 2) & kRowOffsetMask; }

    std::string file_;
};

TEST_F(DefinitionCheckTest, GeneratedDefinitionsAreSound) {
    ASSERT_EQ(RowOfPointer(MapPointer(kTablePage)), 20);  // the layout the cases below rely on
    for (uint32_t page : {kCatalogPage, 3u, kTablePage}) EXPECT_TRUE(Sound(page)) << page;
}

TEST_F(DefinitionCheckTest, PointersIntoNothingAreFound) {
    struct Case {
        const char* name;
        std::function<void(DefinitionCheckTest&)> damage;
        uint32_t page;
    };
    const std::vector<Case> cases = {
        {"catalog map row the page lacks",
         [](auto& t) { t.Page(kCatalogPage)[kTdefUsedPagesMapOffset] = 0xC8; }, kCatalogPage},
        {"table map row the page lacks",
         [](auto& t) { t.Page(kTablePage)[kTdefUsedPagesMapOffset] = 0xC8; }, kTablePage},
        {"map on a page past the end",
         [](auto& t) {
             WriteLe32(t.Page(kTablePage) + kTdefUsedPagesMapOffset, PagePointer(999, 0));
         },
         kTablePage},
        {"map on a definition page",
         [](auto& t) {
             WriteLe32(t.Page(kTablePage) + kTdefUsedPagesMapOffset, PagePointer(3, 0));
         },
         kTablePage},
        {"free-space map row the page lacks",
         [](auto& t) { t.Page(kTablePage)[kTdefFreePagesMapOffset] = 0xC8; }, kTablePage},
        {"map of no bytes", [](auto& t) { WriteLe16(t.MapOffsetSlot(), t.MapRowEnd()); },
         kTablePage},
        {"map row marked deleted",
         [](auto& t) {
             WriteLe16(t.MapOffsetSlot(), ReadLe16(t.MapOffsetSlot()) | kRowDeletedFlag);
         },
         kTablePage},
        {"map row past its page end",
         [](auto& t) { WriteLe16(t.MapOffsetSlot() - 2, kJet4PageSize + 8); }, kTablePage},
        {"map of an unknown type", [](auto& t) { t.MapRow()[0] = 2; }, kTablePage},
        {"inline map without its first-page number",
         [](auto& t) {
             const uint16_t start = static_cast<uint16_t>(t.MapRowEnd() - 3);
             WriteLe16(t.MapOffsetSlot(), start);
             t.Page(PageOfPointer(t.MapPointer(kTablePage)))[start] = kUsageMapInline;
         },
         kTablePage},
        {"bitmap page past the end",
         [](auto& t) {
             std::memset(t.MapRow(), 0, kUsageMapRowSize);
             t.MapRow()[0] = kUsageMapIndirect;
             WriteLe32(t.MapRow() + 1, 999);
         },
         kTablePage},
        {"definition continued on itself",
         [](auto& t) { WriteLe32(t.Page(kTablePage) + kTdefNextPageOffset, kTablePage); },
         kTablePage},
        {"definition continued on a data page",
         [](auto& t) { WriteLe32(t.Page(kTablePage) + kTdefNextPageOffset, 5); }, kTablePage},
        {"definition page that is a data page", [](auto&) {}, 5},
        {"definition page past the end", [](auto&) {}, 999},
        {"page 0", [](auto&) {}, 0},
    };
    const std::string original = file_;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        file_ = original;
        c.damage(*this);
        EXPECT_FALSE(Sound(c.page));
    }
}

TEST_F(DefinitionCheckTest, ListOfBitmapPagesInsideTheFileIsSound) {
    std::memset(MapRow(), 0, kUsageMapRowSize);
    MapRow()[0] = kUsageMapIndirect;
    WriteLe32(MapRow() + 1, 11);
    EXPECT_TRUE(Sound(kTablePage));
    WriteLe32(Page(kTablePage) + kTdefNextPageOffset, 3);  // a chain of two definition pages
    EXPECT_TRUE(Sound(kTablePage));
}

}  // namespace
}  // namespace tovra::jet
