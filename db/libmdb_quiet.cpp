// Dropping libmdb's messages to stderr.
#include "db/libmdb_quiet.h"

#include <stdio.h>

#include <mutex>

namespace tovra {
namespace {

ssize_t Discard(void*, const char*, size_t size) { return static_cast<ssize_t>(size); }

// A stream that takes every write and keeps nothing; unbuffered, so that
// nothing waits in it when stderr is given back.
FILE* DiscardingStream() {
    static FILE* const stream = [] {
        cookie_io_functions_t functions{};
        functions.write = &Discard;
        FILE* f = fopencookie(nullptr, "w", functions);
        if (f) setvbuf(f, nullptr, _IONBF, 0);
        return f;
    }();
    return stream;
}

std::mutex g_mutex;
int g_depth = 0;
FILE* g_saved = nullptr;

}  // namespace

TLibmdbQuiet::TLibmdbQuiet() {
    FILE* quiet = DiscardingStream();
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_depth++ == 0 && quiet) {
        g_saved = stderr;
        stderr = quiet;
    }
}

TLibmdbQuiet::~TLibmdbQuiet() {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (--g_depth == 0 && g_saved) {
        stderr = g_saved;
        g_saved = nullptr;
    }
}

}  // namespace tovra
