#pragma once

#include <chrono>
#include <thread>

namespace lintara::bench {

// Waits until the folders just written have settled, as on an installation that nobody is
// changing: a listing taken within two seconds of its folder's last change (of its modification
// or status-change time, which only the clock moves on) is taken again at every check.
inline void WaitUntilSettled() { std::this_thread::sleep_for(std::chrono::milliseconds(2100)); }

} // namespace lintara::bench
