/*
 * Takes an exclusive advisory flock on a folder without waiting. The lock is held as long as the
 * FolderLock keeps its descriptor open.
 */
#include "platform/folder_lock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace lintara {

std::optional<FolderLock> FolderLock::Take(const std::string& folder, bool* held, std::string* whyNot) {
    if (held) *held = false;
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        if (whyNot) *whyNot = std::strerror(errno);
        return std::nullopt;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        // LOCK_NB makes a taken lock fail at once. Only EWOULDBLOCK sets *held, so a caller can
        // tell a folder locked elsewhere from one that could not be locked at all.
        if (held) *held = error == EWOULDBLOCK;
        if (whyNot) *whyNot = std::strerror(error);
        return std::nullopt;
    }
    return FolderLock(fd);
}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        Release();
        handle_ = other.handle_;
        other.handle_ = -1;
    }
    return *this;
}

FolderLock::~FolderLock() { Release(); }

void FolderLock::Release() noexcept {
    if (handle_ >= 0) ::close(static_cast<int>(handle_)); // closing the last descriptor drops the lock
    handle_ = -1;
}

} // namespace lintara
