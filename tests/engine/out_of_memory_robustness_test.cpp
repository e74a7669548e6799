// An entry too large for the memory there is fails its file with a line
// that names it, and the run goes on. The program's allocator is replaced so
// that large allocations fail on every thread; the entry is small to read
// but holds so many runs that its document needs more than that limit, so
// only its conversion runs out of memory, on whichever thread converts it.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "engine/conversion_run.h"
#include "engine/output_file.h"
#include "support/databases.h"
#include "support/recording_log.h"
#include "support/temp_folder.h"

namespace {

// 0: every allocation is served. Otherwise allocations of at least this many
// bytes fail.
std::atomic<size_t> gFailFrom{0};

void* Allocate(size_t size) {
    const size_t failFrom = gFailFrom.load(std::memory_order_relaxed);
    if (failFrom != 0 && size >= failFrom) throw std::bad_alloc();
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

namespace tovra {
namespace {

using test_support::Database;
using test_support::TempFolder;

// Large allocations fail while it lives.
class LargeAllocationsFail {
  public:
    explicit LargeAllocationsFail(size_t from) { gFailFrom = from; }
    ~LargeAllocationsFail() { gFailFrom = 0; }
};

// A SQLite dictionary whose middle entry's stored text is `text`.
std::string DictionaryWithEntry(const TempFolder& folder, const std::string& text) {
    const std::string path = folder / "big.dctx";
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "CREATE TABLE Dictionary (Topic TEXT, Definition TEXT)", nullptr, nullptr,
                 nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO Dictionary VALUES (?, ?)", -1, &insert, nullptr);
    for (const auto& [topic, definition] : {std::pair<std::string, std::string>{"Aaron", "small"},
                                            {"Big", text},
                                            {"Zebra", "small"}}) {
        sqlite3_bind_text(insert, 1, topic.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, definition.data(), static_cast<int>(definition.size()),
                          SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
    return path;
}

// About 1.2 MB to read, and a page several times as long: with fonts kept,
// every short run in a font with a long name is written in a font tag.
std::string ManyRunsEntry() {
    std::string text =
        "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 A Font With A Rather Long Name For Its Tags;}}";
    while (text.size() < 1'200'000) text += "{\\f1 a}b";
    text += "}";
    return text;
}

TEST(OutOfMemoryTest, AnEntryTooLargeForMemoryFailsItsFileAndTheRunGoesOn) {
    const std::string text = ManyRunsEntry();
    const size_t kFailFrom = 4'000'000;
    const std::string bytes = std::to_string(text.size() + 2);  // in joined form
    ASSERT_EQ(bytes.size(), 7u);
    const std::string expectedError =
        "ERROR: \"Not enough memory to convert the entry \"Big\" (its text is " +
        bytes.substr(0, 1) + "," + bytes.substr(1, 3) + "," + bytes.substr(4) + " bytes).\"";
    // With one job the calling thread converts; with more, any thread may.
    for (const unsigned jobs : {1u, 2u, 3u}) {
        SCOPED_TRACE(jobs);
        TempFolder input, out;
        const std::string big = DictionaryWithEntry(input, text);
        const std::string next = Database("dict-lowercase.dct");
        test_support::FixedSettings settings;
        settings.outFolder = out.path();
        settings.removeFonts = false;
        test_support::RecordingLog log;
        TConversionEngine engine(settings, log, nullptr, jobs);
        TRunView view;
        TRunSummary summary;
        {
            const LargeAllocationsFail failing(kFailFrom);
            summary = engine.Run({big, next}, view);
        }
        EXPECT_EQ(summary.failed, 1u);
        EXPECT_EQ(summary.converted, 1u);
        ASSERT_GE(log.lines.size(), 7u);
        const std::vector<std::string> block(log.lines.begin() + 3, log.lines.begin() + 6);
        EXPECT_EQ(block, (std::vector<std::string>{"Extracting entries from DICTIONARY.",
                                                   "Converting RTF to HTML...", expectedError}));
        EXPECT_FALSE(std::filesystem::exists(OutputFilePath(out.path(), big)));
        EXPECT_TRUE(std::filesystem::exists(OutputFilePath(out.path(), next)));
    }
}

// Without the limit, the same entry converts: the failure above is the
// limit's, not the entry's.
TEST(OutOfMemoryTest, TheSameEntryConvertsWithMemoryEnough) {
    const std::string text = ManyRunsEntry();
    TempFolder input, out;
    const std::string big = DictionaryWithEntry(input, text);
    test_support::FixedSettings settings;
    settings.outFolder = out.path();
    settings.removeFonts = false;
    test_support::RecordingLog log;
    TConversionEngine engine(settings, log, nullptr, 2);
    TRunView view;
    const TRunSummary summary = engine.Run({big}, view);
    EXPECT_EQ(summary.converted, 1u);
    EXPECT_TRUE(std::filesystem::exists(OutputFilePath(out.path(), big)));
}

}  // namespace
}  // namespace tovra
