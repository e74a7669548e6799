// An entry too large for the memory there is fails its file with a line
// that names it, and the run goes on. The program's allocator is replaced so
// that large allocations fail on the converting threads only, while the
// reading thread (the test's) still reads the entry.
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
// bytes fail on every thread but those that spared themselves.
std::atomic<size_t> gFailFrom{0};
thread_local bool tSpared = false;

void* Allocate(size_t size) {
    const size_t failFrom = gFailFrom.load(std::memory_order_relaxed);
    if (failFrom != 0 && size >= failFrom && !tSpared) throw std::bad_alloc();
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

// Large allocations fail on the converting threads while it lives.
class LargeAllocationsFail {
  public:
    explicit LargeAllocationsFail(size_t from) {
        tSpared = true;
        gFailFrom = from;
    }
    ~LargeAllocationsFail() {
        gFailFrom = 0;
        tSpared = false;
    }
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

TEST(OutOfMemoryTest, AnEntryTooLargeForMemoryFailsItsFileAndTheRunGoesOn) {
    TempFolder input, out;
    std::string text = "{\\rtf1 ";
    while (text.size() < 6'000'000) text += "many words of a very long entry ";
    text += "}";
    const std::string big = DictionaryWithEntry(input, text);
    const std::string next = Database("dict-lowercase.dct");
    test_support::FixedSettings settings;
    settings.outFolder = out.path();
    test_support::RecordingLog log;
    TConversionEngine engine(settings, log, nullptr, 2);
    TRunView view;
    TRunSummary summary;
    {
        const LargeAllocationsFail failing(4'000'000);
        summary = engine.Run({big, next}, view);
    }
    EXPECT_EQ(summary.failed, 1u);
    EXPECT_EQ(summary.converted, 1u);
    ASSERT_GE(log.lines.size(), 7u);
    const std::vector<std::string> block(log.lines.begin() + 3, log.lines.begin() + 6);
    const std::string bytes = std::to_string(text.size() + 2);  // in joined form
    EXPECT_EQ(block, (std::vector<std::string>{
                         "Extracting entries from DICTIONARY.", "Converting RTF to HTML...",
                         "ERROR: \"Not enough memory to convert the entry \"Big\" (its text is " +
                             bytes.substr(0, 1) + "," + bytes.substr(1, 3) + "," + bytes.substr(4) +
                             " bytes).\""}));
    EXPECT_FALSE(std::filesystem::exists(OutputFilePath(out.path(), big)));
    EXPECT_TRUE(std::filesystem::exists(OutputFilePath(out.path(), next)));
}

}  // namespace
}  // namespace tovra
