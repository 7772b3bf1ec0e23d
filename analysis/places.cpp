/*
 * Take waits under the mutex until a place is free and claims it; Give returns one and wakes one
 * waiter.
 */
#include "analysis/places.h"

namespace lintara {

void Places::Take() {
    std::unique_lock<std::mutex> lock(mutex_);
    given_.wait(lock, [this] { return free_ > 0; });
    --free_;
}

void Places::Give() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        ++free_;
    }
    given_.notify_one();
}

} // namespace lintara
