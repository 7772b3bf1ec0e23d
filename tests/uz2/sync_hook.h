#pragma once

#ifndef _WIN32
#include <functional>

namespace lintara::uz2test {

// While it lives, each fsync() of a regular file by the code linked into this test program first
// calls `before` with the file's descriptor: the moment between writing a file and checking it,
// when another program may change what is read or written. Works on programs linked with
// -Wl,--wrap=fsync (POSIX).
class SyncHook {
public:
    explicit SyncHook(std::function<void(int fd)> before);
    ~SyncHook();
    SyncHook(const SyncHook&) = delete;
    SyncHook& operator=(const SyncHook&) = delete;
};

} // namespace lintara::uz2test
#endif
