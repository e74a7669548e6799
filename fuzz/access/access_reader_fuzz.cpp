// Each input becomes the content of one file, opened through the connection
// as an Access database (an input that starts with the SQLite header has its
// first byte changed, so that every input reaches the Access reader), with
// every table and, in every row, each field the converter reads read as text
// in both forms and as an integer. An odd last byte reads the file through
// libmdb's own file stream instead of a mapping of it.
// Errors are the expected outcome of most inputs; crashes, sanitizer reports
// and hangs are the findings.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "db/access_reader.h"
#include "db/database_backend.h"
#include "db/sqlite_reader.h"
#include "platform/error.h"

namespace {

const std::string& InputPath() {
    static const std::string path = "/tmp/tovra-access-fuzz-" + std::to_string(::getpid()) + ".mdb";
    return path;
}

bool WriteInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (tovra::IsSqliteHeader(bytes)) bytes[0] = static_cast<char>(bytes[0] ^ 1);
    std::FILE* f = std::fopen(InputPath().c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

void ReadEverything() {
    tovra::TAccessConnection connection;
    tovra::TAccessTable table(connection);
    connection.SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + InputPath() +
                                   ";Persist Security Info=False");
    try {
        connection.Open();
    } catch (const tovra::Error&) {
        return;
    }
    for (const std::string& name : connection.TableNames()) {
        try {
            table.Open(name);
            for (int rows = 0; !table.Eof() && rows < 5000; ++rows) {
                for (const char* field :
                     {"Book ID", "Chapter", "Verse", "Start Verse", "Verse ID", "Scripture",
                      "Topic", "Definition", "Title", "Comments"}) {
                    const tovra::TAccessField* f = table.FindField(field);
                    if (!f) continue;
                    try {
                        f->IsNull();
                        f->AsString(tovra::TUnmappableForm::RtfEscape);
                        f->AsString(tovra::TUnmappableForm::CharacterReference);
                        f->AsInteger();
                    } catch (const tovra::Error&) {
                    }
                }
                table.Next();
            }
        } catch (const tovra::Error&) {
        }
        table.Close();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tovra::SetAccessFileMapping(size == 0 || (data[size - 1] & 1) == 0);
    if (WriteInput(data, size)) ReadEverything();
    std::remove(InputPath().c_str());
    return 0;
}
