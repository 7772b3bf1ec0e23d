#pragma once

#include <condition_variable>
#include <mutex>

namespace lintara {

// A number of places that threads take and give back, each waiting for a free one: so many of
// them, at most, do a thing at once. (std::counting_semaphore, as GCC 12's library has it for
// Windows, left a waiting thread asleep now and then under Wine: a test hung in one run of eight.)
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
