// Each input becomes the content of one file, opened through the connection
// as an Access database (an input that starts with the SQLite header has its
// first byte changed, so that every input reaches the Access reader), with
// every table and, in every row, each field the converter reads read as text
// in both forms and as an integer. An odd last byte reads the file through
// libmdb's own file stream instead of a mapping of it.
// Errors are the expected outcome of most inputs; crashes, sanitizer reports
// and hangs are the findings.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "db/access_reader.h"
#include "db/database_backend.h"
#include "db/sqlite_reader.h"
#include "fuzz/read_every_table.h"

namespace {

const std::string& InputPath() {
    static const std::string path = tovra::fuzz::FuzzInputPath("access", ".mdb");
    return path;
}

bool WriteInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (tovra::IsSqliteHeader(bytes)) bytes[0] = static_cast<char>(bytes[0] ^ 1);
    return tovra::fuzz::WriteFuzzInput(InputPath(), bytes);
}

void ReadEverything() {
    tovra::fuzz::ReadEveryTable(
        {.connectionString = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + InputPath() +
                             ";Persist Security Info=False",
         .fields = {"Book ID", "Chapter", "Verse", "Start Verse", "Verse ID", "Scripture", "Topic",
                    "Definition", "Title", "Comments"},
         .rowsPerTable = 5000});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tovra::SetAccessFileMapping(size == 0 || (data[size - 1] & 1) == 0);
    if (WriteInput(data, size)) ReadEverything();
    std::remove(InputPath().c_str());
    return 0;
}
