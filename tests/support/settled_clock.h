#pragma once

#include "platform/file_system.h"

#include <cstdint>

namespace lintara::fixtures {

// A clock a minute ahead of the file system's: to a listing store on it, every file that a test
// has just made changed long ago, so its listings are kept until a stamp moves.
inline std::int64_t SettledClock() { return FileSystemClockNow() + 60'000'000'000; }

} // namespace lintara::fixtures
