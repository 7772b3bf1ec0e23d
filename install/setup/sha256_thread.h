#pragma once

#include "install/setup/sha256.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace lintara {

// SHA-256s taken on a thread of their own, while the caller goes on reading and writing: the
// caller fills one of a few buffers, hands it over with the hash that it goes into, and takes the
// next; a buffer comes back when it has been hashed. Each hash is fed in the order its pieces are
// handed over. The hashes and digests given must live until Drain, or the destructor, returns.
class Sha256Thread {
public:
    Sha256Thread(std::size_t buffers, std::size_t bufferSize);
    ~Sha256Thread(); // drains
    Sha256Thread(const Sha256Thread&) = delete;
    Sha256Thread& operator=(const Sha256Thread&) = delete;

    std::size_t BufferSize() const { return bufferSize_; }
    // A buffer to fill, once one is free.
    std::uint8_t* Buffer();
    // Feeds the first `size` bytes of the buffer into the hash; the buffer is not to be written
    // to until Buffer gives it again. A size of 0 just gives the buffer back.
    void Hash(std::uint8_t* buffer, std::size_t size, Sha256* hash);
    // Finishes the hash into *digest, after the pieces handed over before.
    void Finish(Sha256* hash, Sha256::Digest* digest);
    // Waits until all that was handed over is done.
    void Drain();

private:
    struct Job {
        std::uint8_t* buffer = nullptr; // null: finish the hash
        std::size_t size = 0;
        Sha256* hash = nullptr;
        Sha256::Digest* digest = nullptr;
    };
    void Post(const Job& job);
    void Work();

    const std::size_t bufferSize_;
    std::vector<std::unique_ptr<std::uint8_t[]>> buffers_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::uint8_t*> free_;
    std::deque<Job> jobs_;
    bool working_ = false; // a job taken off the queue is being done
    bool stop_ = false;
    std::thread thread_;
};

} // namespace lintara
