// Converting a list of entries as one file's conversion phase does after
// reading, with the pages put back into the entries.
#pragma once

#include "engine/conversion_phase.h"

namespace tovra::test_support {

// Converts every entry of `entries` as entries of a module of `kind`; sets
// the flags (only ever to true) as the file's verses had them.
inline void ConvertEntries(TConversionPhase& phase, ModuleKind kind, EntryList& entries,
                           bool removeFonts, bool& hasItalics, bool& hasFootnotes,
                           TStatusLog& log) {
    phase.Begin(removeFonts);
    phase.Finish(kind, entries, 0, log);
    hasItalics = hasItalics || phase.HasItalics();
    hasFootnotes = hasFootnotes || phase.HasFootnotes();
}

}  // namespace tovra::test_support
