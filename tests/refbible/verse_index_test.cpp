// The verse queries on a small module (three books, fourteen verses; see
// module_fixture.h) and on modules whose tables break the usual invariants.
#include <gtest/gtest.h>

#include <climits>
#include <random>

#include "module_fixture.h"
#include "refbible/module.h"

namespace tovra {
namespace {

using namespace lt5;

// image_ is declared before module_, so it is built first and is ready when the module is made
// from it.
class VerseIndexTest : public ::testing::Test {
  protected:
    VerseIndexTest() : image_(test_support::SmallModule()), module_("small", image_) {}
    std::vector<std::uint8_t> image_;
    TLTBibleModule module_;
};

// Books below 1 clamp to verse 1 and books above 3 clamp to V = 14. INT_MIN and INT_MAX show that
// turning a book into a table index does not overflow.
TEST_F(VerseIndexTest, BookFirstVerseClampsOutsideTheBooks) {
    const std::vector<std::pair<std::int32_t, std::int32_t>> cases = {
        {INT_MIN, 1}, {-1, 1}, {0, 1}, {1, 1}, {2, 6}, {3, 13}, {4, 14}, {INT_MAX, 14}};
    for (const auto& [book, first] : cases) EXPECT_EQ(module_.BookFirstVerse(book), first) << book;
}

// Ordinals outside 1 to 14, zero included, set all three outputs to 0. The outputs start at -1 to
// show they are written even then.
TEST_F(VerseIndexTest, VerseLocationGivesZerosOutsideTheVerses) {
    struct Case {
        std::int32_t ordinal, book, chapter, verse;
    };
    for (const Case c : {Case{INT_MIN, 0, 0, 0}, Case{-1, 0, 0, 0}, Case{0, 0, 0, 0},
                         Case{1, 1, 1, 1}, Case{7, 2, 1, 2}, Case{12, 2, 3, 1}, Case{14, 3, 1, 2},
                         Case{15, 0, 0, 0}, Case{INT_MAX, 0, 0, 0}}) {
        std::int32_t b = -1, ch = -1, v = -1;
        module_.VerseLocation(c.ordinal, b, ch, v);
        EXPECT_EQ(b, c.book) << c.ordinal;
        EXPECT_EQ(ch, c.chapter) << c.ordinal;
        EXPECT_EQ(v, c.verse) << c.ordinal;
    }
}

// Each ordinal from 1 to V, taken to its location and back, must give itself.
TEST_F(VerseIndexTest, EveryVerseFindsItsOwnOrdinal) {
    for (std::int32_t n = 1; n <= module_.VerseCount(); ++n) {
        std::int32_t b, ch, v;
        module_.VerseLocation(n, b, ch, v);
        EXPECT_EQ(module_.VerseOrdinal(b, ch, v), n) << b << " " << ch << ":" << v;
    }
}

// name is used only to name each instantiated case.
struct OrdinalCase {
    const char* name;
    std::int32_t book, chapter, verse, ordinal;
};

class VerseOrdinalTest : public VerseIndexTest,
                         public ::testing::WithParamInterface<OrdinalCase> {};

TEST_P(VerseOrdinalTest, FindsOrClampsToANearbyVerse) {
    const OrdinalCase& c = GetParam();
    EXPECT_EQ(module_.VerseOrdinal(c.book, c.chapter, c.verse), c.ordinal);
}

// For example, 2 2:0 gives 8, the first verse of chapter 2, and 2 2:9 gives 11, its last. Traced
// as ScannedOrdinal does it, 1 0:1 starts at verse 1, and since that record's chapter 1 is above 0
// it steps back to 0. In the same way 2 0:5 steps back from verse 6 to 5, the last verse of book
// 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, VerseOrdinalTest,
    ::testing::Values(
        OrdinalCase{"BookBelowOne", 0, 1, 1, 1}, OrdinalCase{"NegativeBook", INT_MIN, 5, 5, 1},
        OrdinalCase{"BookAboveLast", 4, 1, 1, 14}, OrdinalCase{"HugeBook", INT_MAX, 1, 1, 14},
        OrdinalCase{"FirstVerseOfBook", 2, 1, 1, 6}, OrdinalCase{"ExistingVerse", 2, 2, 3, 10},
        OrdinalCase{"VerseAboveChapterEnd", 2, 2, 9, 11}, OrdinalCase{"VerseBelowOne", 2, 2, 0, 8},
        OrdinalCase{"NegativeVerse", 2, 2, INT_MIN, 8},
        OrdinalCase{"ChapterAboveBookEnd", 2, 9, 1, 12},
        OrdinalCase{"VerseBeyondLastChapterEnd", 1, 2, 99, 5},
        OrdinalCase{"ChapterAndVerseBeyondBook", 1, 255, 255, 5},
        OrdinalCase{"ChapterZeroOfFirstBook", 1, 0, 1, 0},
        OrdinalCase{"ChapterZeroOfSecondBook", 2, 0, 5, 5},
        OrdinalCase{"NegativeChapter", 3, INT_MIN, 1, 12},
        OrdinalCase{"LastBookBeyondEnd", 3, 255, 255, 14},
        OrdinalCase{"LastBookVerseBeyondEnd", 3, 1, 9, 14},
        OrdinalCase{"LastBookChapterBeyondEnd", 3, 2, 1, 14}, OrdinalCase{"LastVerse", 3, 1, 2, 14},
        OrdinalCase{"HugeChapter", 2, INT_MAX, INT_MAX, 12},
        OrdinalCase{"ChapterOneVerseZero", 1, 1, 0, 1}),
    [](const ::testing::TestParamInfo<OrdinalCase>& info) { return std::string(info.param.name); });

// Records 6 to 12 now claim book 9, yet 2 1:1 still gives 6: chapter 1 verse 1 returns the book's
// first-verse entry without reading a record, as ScannedOrdinal does early.
TEST_F(VerseIndexTest, ChapterOneVerseOneComesStraightFromTheTable) {
    // Records of book 2 rewritten to claim book 9: only a lookup that reads
    // no record still answers 6.
    auto image = image_;
    const std::uint32_t table = test_support::Field32(image, kVerseTableOffsetField);
    for (std::size_t n = 6; n <= 12; ++n)
        image[table + (n - 1) * kVerseRecordSize + kRecordBookByte] = 9;
    TLTBibleModule module("patched", image);
    EXPECT_EQ(module.VerseOrdinal(2, 1, 1), 6);
}

// Book 2 becomes 6=1:1, 7=1:2, 8=4:1, 9=4:2, 10=4:3, 11=4:4, 12=5:1. For 2:1 the scan moves 6, 7,
// 8, stops at chapter 4, and steps back to 7. For 4:2 it stops at chapter 4, moves on to verse 9
// and keeps it.
TEST_F(VerseIndexTest, SkippedChapterGivesLastVerseBeforeTheNextOne) {
    // Book 2's chapters 2 and 3 renumbered 4 and 5: it has chapters 1, 4, 5.
    auto image = image_;
    const std::uint32_t table = test_support::Field32(image, kVerseTableOffsetField);
    for (std::size_t n = 8; n <= 12; ++n)
        image[table + (n - 1) * kVerseRecordSize + kRecordChapterByte] += 2;
    TLTBibleModule module("skipping", image);
    EXPECT_EQ(module.VerseOrdinal(2, 2, 1), 7);
    EXPECT_EQ(module.VerseOrdinal(2, 3, 3), 7);
    EXPECT_EQ(module.VerseOrdinal(2, 4, 2), 9);
    EXPECT_EQ(module.VerseOrdinal(2, 6, 1), 12);
}

// The alternate flag selects the short name. Ordinals 0, 15 and 65535 return the out-of-range text
// as a string, not as an exception.
TEST_F(VerseIndexTest, VerseReferenceNamesBookChapterAndVerse) {
    EXPECT_EQ(module_.VerseReference(1, false), "Alpha 1:1");
    EXPECT_EQ(module_.VerseReference(11, false), "2 Beta 2:4");
    EXPECT_EQ(module_.VerseReference(11, true), "2Be 2:4");
    EXPECT_EQ(module_.VerseReference(14, false), "Gamma 1:2");
    EXPECT_EQ(module_.VerseReference(14, true), "Gam 1:2");
    for (std::uint16_t outside : {0, 15, 65535}) {
        EXPECT_EQ(module_.VerseReference(outside, false), "Verse index out of range.");
        EXPECT_EQ(module_.VerseReference(outside, true), "Verse index out of range.");
    }
}

// Record bytes 255 and 100 come out in full, so neither number is cut to fewer digits.
TEST_F(VerseIndexTest, VerseReferenceWritesLargeNumbersInFull) {
    auto image = image_;
    const std::uint32_t table = test_support::Field32(image, kVerseTableOffsetField);
    image[table + kRecordChapterByte] = 255;
    image[table + kRecordVerseByte] = 100;
    TLTBibleModule module("big", image);
    EXPECT_EQ(module.VerseReference(1, false), "Alpha 255:100");
}

// A book byte of 0 raises index -1 and a byte of 200 raises 199, so names are looked up at book -
// 1 in a list that raises EListError. Other records still resolve.
TEST_F(VerseIndexTest, BookWithoutANameIsAListIndexError) {
    auto image = image_;
    const std::uint32_t table = test_support::Field32(image, kVerseTableOffsetField);
    image[table + kRecordBookByte] = 0;                            // verse 1: book 0
    image[table + 13 * kVerseRecordSize + kRecordBookByte] = 200;  // verse 14: book 200
    TLTBibleModule module("nameless", image);
    for (bool alternate : {false, true}) {
        try {
            module.VerseReference(1, alternate);
            ADD_FAILURE() << "book 0 named";
        } catch (const EListError& e) {
            EXPECT_STREQ(e.what(), "List index out of bounds (-1)");
        }
        try {
            module.VerseReference(14, alternate);
            ADD_FAILURE() << "book 200 named";
        } catch (const EListError& e) {
            EXPECT_STREQ(e.what(), "List index out of bounds (199)");
        }
    }
    EXPECT_EQ(module.VerseReference(2, false), "Alpha 1:2");
}

// VerseRecord is 1-based. Unlike VerseReference it throws on a bad ordinal, and the message quotes
// the ordinal as given.
TEST_F(VerseIndexTest, VerseRecordChecksItsOrdinal) {
    const TVerseRecord r = module_.VerseRecord(12);
    EXPECT_EQ(r.book, 2);
    EXPECT_EQ(r.chapter, 3);
    EXPECT_EQ(r.verse, 1);
    for (std::int32_t outside : {0, 15, -1}) {
        try {
            module_.VerseRecord(outside);
            ADD_FAILURE() << outside;
        } catch (const EListError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "List index out of bounds (" + std::to_string(outside) + ")");
        }
    }
}

// VerseOrdinal as a plain scan over the records, one record at a time: the
// module's lookup must give the same on any records, in order or not.
std::int32_t ScannedOrdinal(const std::vector<std::uint8_t>& records, std::int32_t firstVerse,
                            std::int32_t book, std::int32_t chapter, std::int32_t verse) {
    // v is the record count, and at(d, k) reads byte k of the 1-based record d.
    const auto v = static_cast<std::int32_t>(records.size() / kVerseRecordSize);
    auto at = [&](std::int32_t d, std::size_t k) {
        return records[static_cast<std::size_t>(d - 1) * kVerseRecordSize + k];
    };
    std::int32_t d = firstVerse;
    // Chapter 1 verse 1 returns the book's first verse without reading a record, even one that
    // says otherwise.
    if (chapter == 1 && verse == 1) return d;
    // Each loop stops while d < v and never steps past the last record. d can still end at v, or
    // above it when firstVerse does.
    while (d >= 1 && d < v && at(d, kRecordChapterByte) < chapter && at(d, kRecordBookByte) == book)
        ++d;
    // A step that crossed into a later book goes back one.
    if (d >= 1 && d < v && at(d, kRecordBookByte) > book) --d;
    while (d >= 1 && d < v && at(d, kRecordVerseByte) < verse && at(d, kRecordBookByte) == book &&
           at(d, kRecordChapterByte) == chapter)
        ++d;
    // A firstVerse above the record count is clamped to v here.
    if (d > v) d = v;
    // Landing on a later book or chapter means the wanted verse lies before d, so the answer is
    // one back. d = 0 is left as it is.
    if (d >= 1) {
        if (at(d, kRecordBookByte) > book)
            --d;
        else if (at(d, kRecordChapterByte) > chapter)
            --d;
    }
    return d;
}

// Modules whose first-verse table and records are nonsense still load and
// answer inside 0 to V, and as a plain scan of the records would. The record table is placed at the
// very end of an exactly sized buffer, so a sanitizer build catches any read past it.
TEST(VerseIndexDamageTest, NonsenseTablesStayInRange) {
    // A fixed seed keeps every round repeatable.
    std::mt19937 random(2024);
    // The entry sets cover zeros, values past V (15 and 65535), descending entries and entries
    // that all point to one verse.
    const std::vector<std::uint16_t> firstVerses[] = {
        {0, 0, 0}, {15, 65535, 14}, {14, 1, 7}, {1, 1, 1}, {3, 2, 1}};
    for (int round = 0; round < 40; ++round) {
        auto image = test_support::SmallModule();
        const std::uint32_t table = test_support::Field32(image, kVerseTableOffsetField);
        const std::uint32_t firsts = test_support::Field32(image, kFirstVerseTableOffsetField);
        const auto& entries = firstVerses[round % 5];
        for (std::size_t b = 0; b < 3; ++b) WriteLe16(image.data() + firsts + 2 * b, entries[b]);
        // Odd rounds use bytes 0 to 4, so records often match the queried books, chapters and
        // verses. Even rounds use the full byte range.
        for (std::size_t n = 0; n < 14; ++n)
            for (std::size_t k : {kRecordBookByte, kRecordChapterByte, kRecordVerseByte})
                image[table + n * kVerseRecordSize + k] =
                    static_cast<std::uint8_t>(round % 2 ? random() % 5 : random());
        // Move the record table to the end of the image.
        std::vector<std::uint8_t> records(image.begin() + table,
                                          image.begin() + table + 14 * kVerseRecordSize);
        // The offset is set to the current end before the copy is appended, so it points at the
        // moved records.
        test_support::SetField32(image, kVerseTableOffsetField,
                                 static_cast<std::uint32_t>(image.size()));
        image.insert(image.end(), records.begin(), records.end());
        test_support::SealHeader(image);
        image.shrink_to_fit();

        TLTBibleModule module("nonsense", image);
        const std::int32_t v = module.VerseCount();
        for (std::int32_t book = -1; book <= 5; ++book) {
            // Even a first-verse entry of 0 or 65535 must come back inside 1 to V.
            const std::int32_t first = module.BookFirstVerse(book);
            EXPECT_GE(first, 1);
            EXPECT_LE(first, v);
            for (std::int32_t chapter = -1; chapter <= 6; ++chapter)
                for (std::int32_t verse = -1; verse <= 6; ++verse) {
                    const std::int32_t d = module.VerseOrdinal(book, chapter, verse);
                    EXPECT_GE(d, 0);
                    EXPECT_LE(d, v);
                    // Only books 1 to 3 are compared, as ScannedOrdinal takes `first` to be that
                    // book's own first verse.
                    if (book >= 1 && book <= 3) {
                        EXPECT_EQ(d, ScannedOrdinal(records, first, book, chapter, verse))
                            << "round " << round << " " << book << " " << chapter << ":" << verse;
                    }
                }
            // Chapters and verses past a byte, and INT_MAX, are checked only for range.
            for (std::int32_t edge : {255, 256, INT_MAX}) {
                const std::int32_t d = module.VerseOrdinal(book, edge, edge);
                EXPECT_GE(d, 0);
                EXPECT_LE(d, v);
            }
        }
        // Ordinals 0 to 16 include 0 and values past V, and even ordinals ask for short names.
        for (std::uint16_t n = 0; n <= 16; ++n) {
            try {
                module.VerseReference(n, n % 2 == 0);
            } catch (const EListError&) {
                // a record naming a book without a name
            }
        }
    }
}

}  // namespace
}  // namespace tovra
