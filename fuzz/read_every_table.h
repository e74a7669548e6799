// What the database fuzz targets share: writing an input to the file the
// connection opens, and reading the database the way the converter does,
// every table row by row and, in every row, each field the converter reads,
// in every form. Errors are the expected outcome of most inputs and are
// swallowed; crashes, sanitizer reports and hangs are the findings.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <initializer_list>
#include <string>

#include "db/access_reader.h"
#include "platform/error.h"

namespace tovra::fuzz {

// A path of this process's own in /tmp, ending in `extension`.
inline std::string FuzzInputPath(const char* target, const char* extension) {
    return "/tmp/tovra-" + std::string(target) + "-fuzz-" + std::to_string(::getpid()) + extension;
}

inline bool WriteFuzzInput(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

struct TReadEverything {
    std::string connectionString;
    std::initializer_list<const char*> fields;
    int rowsPerTable = 2000;  // enough for the inputs, bounded for speed
    bool entryTexts = false;  // also read each field as an entry text
};

inline void ReadEveryTable(const TReadEverything& what) {
    TAccessConnection connection;
    TAccessTable table(connection);
    connection.SetConnectionString(what.connectionString);
    try {
        connection.Open();
    } catch (const Error&) {
        return;
    }
    for (const std::string& name : connection.TableNames()) {
        try {
            table.Open(name);
            for (int rows = 0; !table.Eof() && rows < what.rowsPerTable; ++rows) {
                for (const char* field : what.fields) {
                    const TAccessField* f = table.FindField(field);
                    if (!f) continue;
                    try {
                        f->IsNull();
                        f->AsString(TUnmappableForm::RtfEscape);
                        f->AsString(TUnmappableForm::CharacterReference);
                        if (what.entryTexts) f->AsEntryText();
                        f->AsInteger();
                    } catch (const Error&) {
                    }
                }
                table.Next();
            }
        } catch (const Error&) {
        }
        table.Close();
    }
}

}  // namespace tovra::fuzz
