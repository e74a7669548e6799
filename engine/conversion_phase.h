// The entry conversion phase of one file: every non-blank entry's stored
// text becomes an HTML page (dictionaries, topics, commentaries, notes) or,
// for Bibles, plain text or HTML body text.
//
// Entries are handed over as they are read (Add) and after reading (Finish);
// they are converted in chunks by a pool of converters and come back strictly
// in entry order on the calling thread. Every entry converts on its own, so
// the pages are those of converting the entries one by one, whatever the
// number of jobs. An HTML entry's page goes to the file's page receiver, in
// entry order, and the entry's text is let go; without a receiver, and for
// Bible verses always, the page replaces the entry's text.
//
// The first failure (a conversion that throws, or the receiver) ends the
// file's conversion: nothing after it is handed back, and Finish throws it
// after the phase's log lines. An entry whose conversion runs out of memory
// fails with EEntryOutOfMemory, which names it.
#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <string>

#include "engine/conversion_pool.h"
#include "engine/entries.h"
#include "engine/module_kind.h"
#include "engine/run_host.h"
#include "platform/error.h"

namespace tovra {

// Converting one entry ran out of memory: "Not enough memory to convert the
// entry "X" (its text is N bytes).".
class EEntryOutOfMemory : public Error {
  public:
    EEntryOutOfMemory(const std::string& name, size_t textBytes);
};

// The number of processors this process may run on (at least 1): the
// default number of jobs.
unsigned UsableProcessorCount();

class TConversionPhase {
  public:
    using PageReceiver = std::function<void(const Entry&)>;

    // Converts with `jobs` threads (1: all on the calling thread, no thread
    // started). The threads serve every file.
    explicit TConversionPhase(unsigned jobs = UsableProcessorCount());
    ~TConversionPhase();

    unsigned Jobs() const { return pool_.Jobs(); }

    // Starts a file whose entries are converted with `removeFonts`; the
    // pages of its HTML entries go to `onPage` when it is set. Drops what a
    // file before left unfinished.
    void Begin(bool removeFonts, PageReceiver onPage = {});
    // Hands one entry of a module of `kind` over; blank entries stay as they
    // are (an HTML entry with a receiver gets an empty text). The entry must
    // stay where it is until Finish. Never throws: a failure is kept for
    // Finish, and later entries are not converted.
    void Add(ModuleKind kind, Entry& entry);
    // Logs the phase's lines for `kind`, hands over the entries of `entries`
    // from `from` on, and waits until every entry is handed back. Throws the
    // kept failure, if any. Nothing for ModuleKind::Unknown.
    void Finish(ModuleKind kind, EntryList& entries, size_t from, TStatusLog& log);
    // Drops the entries still on their way, for the ways out of a file that
    // end it otherwise.
    void Abandon();

    // Whether the file's verses had italic groups or footnote markers.
    bool HasItalics() const { return hasItalics_; }
    bool HasFootnotes() const { return hasFootnotes_; }
    // How many of the file's entries hold RTF that could not be read to its
    // end (each converted as far as it could be read), and the name of the
    // first of them.
    size_t DamagedEntries() const { return damagedEntries_; }
    const std::string& FirstDamagedEntry() const { return firstDamagedEntry_; }

  private:
    void Submit();
    // Hands back the converted chunks at the front of the ring; waits for the
    // oldest first when `wait`.
    void HandBack(bool wait);
    void HandBackChunk(TEntryChunk& chunk);
    void Fail(std::exception_ptr failure);

    TConversionPool pool_;
    bool removeFonts_ = false;
    PageReceiver onPage_;
    bool hasItalics_ = false, hasFootnotes_ = false;
    size_t damagedEntries_ = 0;
    std::string firstDamagedEntry_;
    std::exception_ptr failure_;
};

}  // namespace tovra
