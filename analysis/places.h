#pragma once

#include <condition_variable>
#include <mutex>

namespace lintara {

// A number of places that threads take and give back, each waiting for a free one: so many of
// them, at most, do a thing at once. (std::counting_semaphore of GCC 12's library can miss a
// release on Windows, where it has no futex to wait on, and leave a waiting thread asleep.)
class Places {
public:
    explicit Places(unsigned count) : free_(count) {}
    Places(const Places&) = delete;
    Places& operator=(const Places&) = delete;

    void Take();
    void Give();

private:
    std::mutex mutex_;
    std::condition_variable given_;
    unsigned free_;
};

// One of the places, held for a scope; none when there are none.
class Place {
public:
    explicit Place(Places* places) : places_(places) {
        if (places_) places_->Take();
    }
    ~Place() {
        if (places_) places_->Give();
    }
    Place(const Place&) = delete;
    Place& operator=(const Place&) = delete;

private:
    Places* places_;
};

} // namespace lintara
