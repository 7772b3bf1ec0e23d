#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <stdexcept>
#include <string>

namespace lintara::bench {

// Dates a folder's last change an hour back, as on an installation that nobody is changing: a
// folder changed in the last two seconds is listed again at every check.
inline void SetChangedAnHourAgo(const std::string& path) {
    timespec times[2] = {};
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= 3600;
    times[1] = times[0];
    if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) throw std::runtime_error("cannot set the time of " + path);
}

} // namespace lintara::bench
