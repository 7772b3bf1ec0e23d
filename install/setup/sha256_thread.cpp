/*
 * Hashes on one worker thread while the caller keeps doing I/O. All shared state sits under one
 * mutex and one condition variable. Buffers come from a fixed pool: the caller takes one through
 * Buffer, fills it and posts it as a job; the worker takes jobs in FIFO order and returns each
 * buffer to free_ once it is hashed. Finish jobs carry no buffer. With one worker and one queue,
 * each hash gets its pieces and its finish in posting order.
 */
#include "install/setup/sha256_thread.h"

namespace lintara {

Sha256Thread::Sha256Thread(std::size_t buffers, std::size_t bufferSize) : bufferSize_(bufferSize) {
    for (std::size_t i = 0; i < buffers; ++i) {
        buffers_.push_back(std::make_unique<std::uint8_t[]>(bufferSize));
        free_.push_back(buffers_.back().get());
    }
    thread_ = std::thread([this] { Work(); });
}

Sha256Thread::~Sha256Thread() {
    // Drain runs before stop is set, so every job already posted is still carried out.
    Drain();
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

std::uint8_t* Sha256Thread::Buffer() {
    std::unique_lock<std::mutex> lock(mutex_);
    // Blocks while every buffer is queued or being hashed, which limits how far the caller can get
    // ahead.
    changed_.wait(lock, [this] { return !free_.empty(); });
    std::uint8_t* buffer = free_.back();
    free_.pop_back();
    return buffer;
}

void Sha256Thread::Hash(std::uint8_t* buffer, std::size_t size, Sha256* hash) { Post({buffer, size, hash, nullptr}); }

void Sha256Thread::Finish(Sha256* hash, Sha256::Digest* digest) { Post({nullptr, 0, hash, digest}); }

void Sha256Thread::Drain() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return jobs_.empty() && !working_; });
}

void Sha256Thread::Post(const Job& job) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(job);
    }
    changed_.notify_all();
}

void Sha256Thread::Work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
        // The worker stops only when stop is set and the queue is empty.
        if (jobs_.empty()) return; // stopped, with nothing left
        const Job job = jobs_.front();
        jobs_.pop_front();
        working_ = true;
        // The lock is released while hashing, so the caller can keep posting jobs and taking
        // buffers.
        lock.unlock();
        if (job.buffer) job.hash->Update(job.buffer, job.size);
        else *job.digest = job.hash->Finish();
        lock.lock();
        working_ = false;
        if (job.buffer) free_.push_back(job.buffer);
        // All waiters are woken, because this one condition variable serves Buffer, Drain and the
        // worker alike.
        changed_.notify_all();
    }
}

} // namespace lintara
