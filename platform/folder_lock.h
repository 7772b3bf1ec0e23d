#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace lintara {

// A folder held by one process at a time among those that take this lock on it: a second taker
// is told at once that it is held, and never waits. The lock goes when destroyed and when the
// process ends, killed too. (POSIX: an advisory lock on the folder itself; Windows: a hidden file
// ".lintara-lock" in the folder that nobody else may open, deleted when it closes.)
class FolderLock {
public:
    // Empty when it cannot be had: *held tells whether another process holds it, *whyNot why not.
    static std::optional<FolderLock> Take(const std::string& folder, bool* held, std::string* whyNot);

    FolderLock(FolderLock&& other) noexcept : handle_(other.handle_) { other.handle_ = -1; }
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

private:
    explicit FolderLock(std::intptr_t handle) : handle_(handle) {}
    void Release() noexcept;

    std::intptr_t handle_ = -1;
};

} // namespace lintara
