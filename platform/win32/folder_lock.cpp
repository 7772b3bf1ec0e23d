/*
 * Locks a folder by holding open a hidden .lintara-lock file inside it with no sharing, so any
 * other open of that file fails while the handle lives. The file is flagged delete-on-close, so
 * releasing the lock removes it.
 */
#include "platform/folder_lock.h"

#include "platform/file_name.h"
#include "platform/system_error.h"

#include <windows.h>

namespace lintara {

std::optional<FolderLock> FolderLock::Take(const std::string& folder, bool* held, std::string* whyNot) {
    if (held) *held = false;
    const std::string path = PathInFolder(folder, ".lintara-lock");
    const HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        // A sharing violation or access denied is reported through *held as the lock being taken
        // by someone else. Any other error only fills whyNot.
        if (held) *held = error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED;
        if (whyNot) *whyNot = SystemErrorText(error);
        return std::nullopt;
    }
    return FolderLock(reinterpret_cast<std::intptr_t>(file));
}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        Release();
        handle_ = other.handle_;
        // -1 marks an empty lock, so the moved-from object's destructor closes nothing.
        other.handle_ = -1;
    }
    return *this;
}

FolderLock::~FolderLock() { Release(); }

void FolderLock::Release() noexcept {
    // Release is safe to call twice: the handle is reset to -1 after it is closed.
    if (handle_ != -1) ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
    handle_ = -1;
}

} // namespace lintara
