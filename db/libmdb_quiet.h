// libmdb reports what it finds odd in a file by writing to the C library's
// stderr stream ("offset ... is beyond EOF", "page ... from map doesn't
// match", row warnings). A damaged module is an ordinary input here and its
// failure is reported by the status log, so those lines are dropped: while
// a TLibmdbQuiet lives, stderr points to a stream that discards what is
// written to it. Every call into libmdb is made under one.
//
// The C library lets stderr be reassigned; it is a process-wide variable,
// so the first of nested or concurrent quiet scopes redirects it and the
// last one gives it back. Anything else written to stderr through the C
// library in the meantime is dropped as well: no other code of the program
// writes there while a module is being read.
#pragma once

namespace tovra {

class TLibmdbQuiet {
  public:
    TLibmdbQuiet();
    ~TLibmdbQuiet();
    TLibmdbQuiet(const TLibmdbQuiet&) = delete;
    TLibmdbQuiet& operator=(const TLibmdbQuiet&) = delete;
};

}  // namespace tovra
