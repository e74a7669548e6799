// Chunking entries for the pool and handing pages back in entry order.
#include "engine/conversion_phase.h"

#include <sched.h>

#include <new>

#include "engine/entry_rtf.h"
#include "platform/grouped_decimal.h"
#include "platform/reused_buffer.h"

namespace tovra {
namespace {

// A job's buffers keep this much room from entry to entry: there are many
// jobs, and a module's few very long entries must not leave them all large.
constexpr size_t kKeptJobBytes = 64 * 1024;

// The failure a job's conversion threw, as the file reports it: running out
// of memory names the entry.
std::exception_ptr FailureOf(const TEntryJob& job, std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::bad_alloc&) {
        try {
            return std::make_exception_ptr(EEntryOutOfMemory(job.entry->name, job.textBytes));
        } catch (...) {
            return failure;
        }
    } catch (...) {
        return failure;
    }
}

}  // namespace

EEntryOutOfMemory::EEntryOutOfMemory(const std::string& name, size_t textBytes)
    : Error("Not enough memory to convert the entry \"" + name + "\" (its text is " +
            GroupedDecimal(textBytes) + " bytes).") {}

unsigned UsableProcessorCount() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    const int count = CPU_COUNT(&set);
    return count < 1 ? 1 : static_cast<unsigned>(count);
}

TConversionPhase::TConversionPhase(unsigned jobs) : pool_(jobs) {}

TConversionPhase::~TConversionPhase() = default;

void TConversionPhase::Begin(bool removeFonts, PageReceiver onPage) {
    Abandon();
    removeFonts_ = removeFonts;
    onPage_ = std::move(onPage);
    hasItalics_ = hasFootnotes_ = false;
    damagedEntries_ = 0;
    firstDamagedEntry_.clear();
    failure_ = nullptr;
}

void TConversionPhase::Add(ModuleKind kind, Entry& entry) {
    if (kind == ModuleKind::Unknown || failure_) return;
    const bool handedOn = onPage_ && kind != ModuleKind::Bible;
    if (IsBlankEntry(entry)) {
        // A blank entry stays as it is and gives no page; an HTML text
        // without visible characters is left out as blank.
        if (handedOn || entry.form == EntryForm::Html) std::string().swap(entry.text);
        return;
    }
    try {
        // A chunk that the entry before filled is handed over only now, once
        // the reading has moved on: the database's copy of a long entry's
        // text is gone by then.
        if (!pool_.Full() && pool_.Filling().Full()) Submit();
        if (pool_.Full()) HandBack(true);
        if (failure_) return;
        TEntryChunk& chunk = pool_.Filling();
        chunk.removeFonts = removeFonts_;
        TEntryJob& job = chunk.NextJob();
        job.kind = kind;
        job.entry = &entry;
        job.text.swap(entry.text);
        job.form = entry.form;
        job.colours.swap(entry.colours);
        // The entry's text is let go while it is converted; a verse gets
        // its converted text back.
        std::string().swap(entry.text);
        THtmlColours().swap(entry.colours);
        entry.form = EntryForm::Rtf;
        job.textBytes = job.text.size();
        chunk.bytes += job.textBytes;
    } catch (...) {
        Fail(std::current_exception());
    }
}

void TConversionPhase::Finish(ModuleKind kind, EntryList& entries, size_t from, TStatusLog& log) {
    switch (kind) {
        case ModuleKind::Dictionary:
        case ModuleKind::Commentary: log.Append("Converting RTF to HTML..."); break;
        case ModuleKind::Bible:
            if (!removeFonts_)
                log.Append(
                    "**WARNING** \"Remove Font Declarations\" STRONGLY RECOMMENDED for Bible "
                    "texts!");
            log.Append("Converting RTF to text...");
            break;
        case ModuleKind::Unknown: Abandon(); return;
    }
    size_t index = 0;
    for (Entry& entry : entries) {
        if (failure_) break;
        if (index++ >= from) Add(kind, entry);
    }
    try {
        if (!failure_ && !pool_.Full() && pool_.Filling().count > 0) Submit();
        while (!failure_ && pool_.Oldest(true)) HandBack(true);
    } catch (...) {
        Fail(std::current_exception());
    }
    if (failure_) {
        std::exception_ptr failure = failure_;
        Abandon();
        std::rethrow_exception(failure);
    }
}

void TConversionPhase::Abandon() {
    pool_.Drop();
    pool_.Filling().Clear();
}

void TConversionPhase::Submit() {
    pool_.Submit();
    HandBack(false);
}

void TConversionPhase::HandBack(bool wait) {
    while (!failure_) {
        TEntryChunk* chunk = pool_.Oldest(wait);
        if (!chunk) return;
        HandBackChunk(*chunk);
        pool_.TakeBack();
        wait = false;
    }
}

void TConversionPhase::HandBackChunk(TEntryChunk& chunk) {
    const size_t converted = chunk.failure ? chunk.failedAt : chunk.count;
    for (size_t i = 0; i < converted && !failure_; ++i) {
        TEntryJob& job = chunk.jobs[i];
        Entry& entry = *job.entry;
        if (job.damaged && damagedEntries_++ == 0) firstDamagedEntry_ = entry.name;
        try {
            if (job.kind == ModuleKind::Bible) {
                hasItalics_ = hasItalics_ || job.italics;
                hasFootnotes_ = hasFootnotes_ || job.footnotes;
                entry.AssignText(job.page);
            } else if (onPage_) {
                // The receiver sees the entry with its page; the entry's text
                // is let go again afterwards, and the buffer stays the job's.
                entry.text.swap(job.page);
                struct SwapBack {
                    Entry& entry;
                    std::string& page;
                    ~SwapBack() { entry.text.swap(page); }
                } swapBack{entry, job.page};
                onPage_(entry);
            } else {
                entry.AssignText(job.page);
            }
        } catch (...) {
            Fail(std::current_exception());
        }
        LetGoIfLarge(job.text, kKeptJobBytes);
        LetGoIfLarge(job.page, kKeptJobBytes);
    }
    if (chunk.failure && !failure_) Fail(FailureOf(chunk.jobs[chunk.failedAt], chunk.failure));
}

void TConversionPhase::Fail(std::exception_ptr failure) {
    if (!failure_) failure_ = std::move(failure);
}

}  // namespace tovra
