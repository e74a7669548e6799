// The pool's worker threads take handed-over chunks in order, convert them
// outside the lock and mark them converted; the calling thread waits only
// for the oldest chunk, so chunks converted out of turn simply wait to be
// taken back.
#include "engine/conversion_pool.h"

#include "engine/entry_converter.h"

namespace tovra {

TEntryJob& TEntryChunk::NextJob() {
    if (count == jobs.size()) jobs.emplace_back();
    TEntryJob& job = jobs[count++];
    job.italics = job.footnotes = job.damaged = false;
    return job;
}

void TEntryChunk::Convert(TEntryConverter& converter) {
    failure = nullptr;
    for (failedAt = 0; failedAt < count; ++failedAt) {
        TEntryJob& job = jobs[failedAt];
        try {
            converter.Convert(job, removeFonts);
        } catch (...) {
            failure = std::current_exception();
            return;
        }
    }
}

TConversionPool::TConversionPool(unsigned jobs)
    : jobs_(jobs < 1 ? 1 : jobs),
      ring_(2 * static_cast<size_t>(jobs_)),
      done_(ring_.size(), false) {
    workers_.reserve(jobs_ - 1);
    try {
        for (unsigned i = 1; i < jobs_; ++i) workers_.emplace_back([this] { Work(); });
    } catch (...) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        workReady_.notify_all();
        for (std::thread& worker : workers_) worker.join();
        throw;
    }
}

TConversionPool::~TConversionPool() {
    Drop();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    workReady_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

void TConversionPool::Submit() {
    std::unique_lock<std::mutex> lock(mutex_);
    done_[submitted_ % ring_.size()] = false;
    ++submitted_;
    if (workers_.empty()) {
        // Alone, the calling thread converts each chunk while its texts are
        // still in the processor's caches.
        ConvertChunk(taken_++ % ring_.size(), own_, lock);
        return;
    }
    lock.unlock();
    workReady_.notify_one();
}

void TConversionPool::ConvertChunk(size_t slot, TEntryConverter& converter,
                                   std::unique_lock<std::mutex>& lock) {
    ++busy_;
    lock.unlock();
    ring_[slot].Convert(converter);
    lock.lock();
    --busy_;
    done_[slot] = true;
}

TEntryChunk* TConversionPool::Oldest(bool wait) {
    if (returned_ == submitted_) return nullptr;
    const size_t slot = returned_ % ring_.size();
    std::unique_lock<std::mutex> lock(mutex_);
    while (!done_[slot]) {
        if (!wait) return nullptr;
        if (taken_ < submitted_) {
            ConvertChunk(taken_++ % ring_.size(), own_, lock);
        } else {
            chunkConverted_.wait(lock);
        }
    }
    return &ring_[slot];
}

void TConversionPool::TakeBack() {
    if (returned_ < submitted_) ring_[returned_++ % ring_.size()].Clear();
}

void TConversionPool::Drop() {
    {
        std::unique_lock<std::mutex> lock(mutex_);
        taken_ = submitted_;
        chunkConverted_.wait(lock, [&] { return busy_ == 0; });
    }
    while (returned_ < submitted_) ring_[returned_++ % ring_.size()].Clear();
}

void TConversionPool::Work() {
    TEntryConverter converter;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        workReady_.wait(lock, [&] { return stop_ || taken_ < submitted_; });
        if (stop_) return;
        ConvertChunk(taken_++ % ring_.size(), converter, lock);
        // The calling thread may wait for this chunk, or for the workers to
        // be idle.
        chunkConverted_.notify_one();
    }
}

}  // namespace tovra
