// Each input becomes the content of one file that starts with the SQLite
// header (the first 16 bytes are forced to it, so that every input reaches
// the SQLite reader), opened through the connection, with every table and,
// in every row, each field the converter reads read as text in both forms,
// as an entry text and as an integer: binary values among them go through
// the inflating of compressed texts (the generated test databases hold
// compressed, damaged and encrypted ones).
// Errors are the expected outcome of most inputs; crashes, sanitizer reports
// and hangs are the findings.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "db/sqlite_reader.h"
#include "fuzz/read_every_table.h"

namespace {

const std::string& InputPath() {
    static const std::string path = tovra::fuzz::FuzzInputPath("sqlite", ".bblx");
    return path;
}

bool WriteInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (bytes.size() < tovra::kSqliteHeaderSize) bytes.resize(tovra::kSqliteHeaderSize, '\0');
    bytes.replace(0, tovra::kSqliteHeaderSize,
                  std::string("SQLite format 3\0", tovra::kSqliteHeaderSize));
    return tovra::fuzz::WriteFuzzInput(InputPath(), bytes);
}

void ReadEverything() {
    tovra::fuzz::ReadEveryTable(
        {.connectionString = "Data Source=" + InputPath(),
         .fields = {"Book", "Chapter", "Verse", "Scripture", "Topic", "Definition", "Title",
                    "Notes", "Comments", "ChapterBegin", "VerseBegin", "Content", "Month", "Day",
                    "Devotion", "ID", "Note"},
         .rowsPerTable = 2000,
         .entryTexts = true});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (WriteInput(data, size)) ReadEverything();
    std::remove(InputPath().c_str());
    return 0;
}
