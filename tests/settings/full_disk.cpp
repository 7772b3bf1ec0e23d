/*
 * Makes write and fsync on regular files fail with ENOSPC while a FullDisk lives, through
 * linker-wrapped functions that consult one file-scope state record, which the constructor sets
 * and the destructor clears; other descriptors reach the real calls.
 */
#include "tests/settings/full_disk.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct {
    bool full = false;
    bool writesToo = true;
    int refused = 0;
} disk;

bool IsRegularFile(int fd) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

extern "C" ssize_t __real_write(int fd, const void* buffer, size_t size);
extern "C" int __real_fsync(int fd);

extern "C" ssize_t __wrap_write(int fd, const void* buffer, size_t size) {
    // Zero-byte writes and writes to pipes or terminals pass even on a full disk; only SyncsOnly
    // clears writesToo.
    if (disk.full && disk.writesToo && size > 0 && IsRegularFile(fd)) {
        ++disk.refused;
        errno = ENOSPC;
        return -1;
    }
    return __real_write(fd, buffer, size);
}

extern "C" int __wrap_fsync(int fd) {
    if (disk.full && IsRegularFile(fd)) {
        ++disk.refused;
        errno = ENOSPC;
        return -1;
    }
    return __real_fsync(fd);
}

namespace lintara::testing {

// Each new FullDisk restarts the refusal count at zero.
FullDisk::FullDisk(Failing failing) { disk = {true, failing == Failing::WritesAndSyncs, 0}; }
FullDisk::~FullDisk() { disk.full = false; }
int FullDisk::Refused() const { return disk.refused; }

} // namespace lintara::testing
