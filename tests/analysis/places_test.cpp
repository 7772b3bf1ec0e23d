#include "analysis/places.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace lintara {
namespace {

// Six threads for two places: each stays in until a third is in with it (which only a place too
// many lets happen), or for a while: never more than two are in at once.
TEST(PlacesTest, NoMoreAreInAtOnceThanThereArePlaces) {
    constexpr int kThreads = 6;
    Places places(2);
    std::mutex mutex;
    std::condition_variable changed;
    int inside = 0, most = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&] {
            const Place place(&places);
            std::unique_lock lock(mutex);
            most = std::max(most, ++inside);
            changed.notify_all();
            changed.wait_for(lock, std::chrono::milliseconds(50), [&] { return inside > 2; });
            --inside;
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_LE(most, 2);
    EXPECT_GE(most, 1);
}

} // namespace
} // namespace lintara
