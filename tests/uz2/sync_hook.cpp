/*
 * Wraps fsync at link time: a regular file's descriptor goes first to the hook that SyncHook
 * stored, then to the real fsync.
 */
#include "tests/uz2/sync_hook.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

std::function<void(int)> hook;

} // namespace

extern "C" int __real_fsync(int fd);

extern "C" int __wrap_fsync(int fd) {
    struct stat info {};
    // A failed fstat or a file that is not regular skips the hook but still syncs.
    if (hook && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) hook(fd);
    return __real_fsync(fd);
}

namespace lintara::uz2test {

SyncHook::SyncHook(std::function<void(int fd)> before) { hook = std::move(before); }
SyncHook::~SyncHook() { hook = nullptr; }

} // namespace lintara::uz2test
