// Converts chunks of entries with one entry converter per job, and gives the
// chunks back in the order they were handed over. The calling thread is one
// of the jobs: the others are worker threads, so that with one job no thread
// is started.
//
// The pool has a ring of two chunks per job. The caller fills the next free
// chunk, hands it over with Submit, and takes converted chunks back, oldest
// first, with Oldest and TakeBack; when every chunk is in flight it must take
// the oldest back before it can fill another. Chunks are converted in the
// order they were handed over: by the workers as soon as one is free, and by
// the calling thread while it waits for the oldest, so that it converts
// rather than sleeps while the workers are busy. With one job the calling
// thread converts each chunk as it is handed over.
//
// Only the calling thread fills and takes back chunks; a worker touches a
// chunk only between its Submit and the moment Oldest reports it converted.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/entries.h"
#include "engine/entry_converter.h"
#include "engine/module_kind.h"

namespace tovra {

// Entries converted together.
struct TEntryChunk {
    // A chunk is full at this many entries or this much text, whichever
    // comes first: short entries share the cost of a hand-over, and a long
    // entry does not wait behind many others.
    static constexpr size_t kMaxEntries = 32;
    static constexpr size_t kMaxBytes = 64 * 1024;

    std::vector<TEntryJob> jobs;  // the first `count` are in use; the rest keep their buffers
    size_t count = 0;
    size_t bytes = 0;
    bool removeFonts = false;
    // Set by the conversion: the jobs before `failedAt` were converted, the
    // one at `failedAt` threw `failure`.
    size_t failedAt = 0;
    std::exception_ptr failure;

    bool Full() const { return count >= kMaxEntries || bytes >= kMaxBytes; }
    // No jobs; the buffers stay.
    void Clear() {
        count = bytes = 0;
        failure = nullptr;
    }
    // The next job, reusing its buffers.
    TEntryJob& NextJob();
    // Converts the jobs in order with `converter`, stopping at the first failure.
    void Convert(TEntryConverter& converter);
};

class TConversionPool {
  public:
    // `jobs` of at least 1: the number of threads that convert, the calling
    // thread included.
    explicit TConversionPool(unsigned jobs);
    // Drops what is in flight and stops the workers.
    ~TConversionPool();
    TConversionPool(const TConversionPool&) = delete;
    TConversionPool& operator=(const TConversionPool&) = delete;

    unsigned Jobs() const { return jobs_; }

    // True when every chunk is in flight: the oldest must be taken back
    // before another can be filled.
    bool Full() const { return submitted_ - returned_ == ring_.size(); }
    // The chunk to fill next; not while Full().
    TEntryChunk& Filling() { return ring_[submitted_ % ring_.size()]; }
    // Hands the filled chunk over to be converted.
    void Submit();
    // The oldest chunk handed over and not taken back, once converted; null
    // when there is none, or when it is not converted yet and `wait` is
    // false. When `wait`, the calling thread converts the chunks no worker
    // has taken, in order, until the oldest is converted.
    TEntryChunk* Oldest(bool wait);
    // Frees the oldest chunk, which Oldest gave, for filling again (cleared).
    void TakeBack();
    // Waits until no worker converts a chunk, then frees (and clears) every
    // chunk in flight without converting the rest.
    void Drop();

  private:
    void Work();
    // Converts the chunk in `slot` with `converter` outside the lock, which
    // `lock` holds before and after, and marks it converted.
    void ConvertChunk(size_t slot, TEntryConverter& converter, std::unique_lock<std::mutex>& lock);

    const unsigned jobs_;
    std::vector<TEntryChunk> ring_;
    // Counts of chunks ever handed over, taken by a converting thread and
    // taken back; chunk n is ring_[n % size].
    uint64_t submitted_ = 0, taken_ = 0, returned_ = 0;
    std::vector<bool> done_;  // per ring slot: its chunk is converted
    unsigned busy_ = 0;       // workers converting a chunk
    bool stop_ = false;
    std::mutex mutex_;
    std::condition_variable workReady_;       // a chunk was handed over, or stop
    std::condition_variable chunkConverted_;  // a worker finished a chunk
    TEntryConverter own_;                     // the calling thread's
    std::vector<std::thread> workers_;
};

}  // namespace tovra
