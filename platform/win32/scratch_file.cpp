/*
 * Keeps a temporary file in the system's temp folder that grows only at its end and can be read at
 * any offset. Create opens it delete-on-close. Write appends at size_, the count of bytes written
 * so far, and ReadAt uses ReadOnlyFile's positional read on the same handle.
 */
#include "platform/scratch_file.h"

#include "platform/file_error.h"
#include "platform/read_only_file.h"
#include "platform/system_error.h"
#include "platform/win32/handle.h"

#include <windows.h>

#include <algorithm>
#include <limits>

namespace lintara {

namespace {

// Splits a 64-bit offset into the two 32-bit halves of an OVERLAPPED, with every other field zero.
OVERLAPPED At(std::uint64_t offset) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFF);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return at;
}

} // namespace

std::optional<ScratchFile> ScratchFile::Create(std::string* whyNot) {
    char folder[MAX_PATH + 1] = {};
    char name[MAX_PATH + 1] = {};
    DWORD error = 0;
    // With a zero number, GetTempFileNameA picks a unique name and creates the empty file there,
    // which CreateFileA then reopens.
    if (::GetTempPathA(sizeof folder, folder) == 0 || ::GetTempFileNameA(folder, "lnt", 0, name) == 0) {
        error = ::GetLastError();
    } else {
        // Deleted when its handle closes, however the program ends; nobody else may open it.
        const HANDLE file = ::CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                          FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (file != INVALID_HANDLE_VALUE) return ScratchFile(reinterpret_cast<std::intptr_t>(file));
        // The error is taken first. Because reopening failed, the empty file made by
        // GetTempFileNameA is then deleted.
        error = ::GetLastError();
        ::DeleteFileA(name);
    }
    if (whyNot) *whyNot = "cannot make a temporary file: " + SystemErrorText(error);
    return std::nullopt;
}

ScratchFile::ScratchFile(ScratchFile&& other) noexcept : handle_(other.handle_), size_(other.size_) {
    other.handle_ = -1;
}

ScratchFile& ScratchFile::operator=(ScratchFile&& other) noexcept {
    if (this != &other) {
        Close();
        handle_ = other.handle_;
        size_ = other.size_;
        other.handle_ = -1;
    }
    return *this;
}

ScratchFile::~ScratchFile() { Close(); }

void ScratchFile::Close() noexcept {
    if (handle_ != -1) ::CloseHandle(AsHandle(handle_));
    handle_ = -1;
}

bool ScratchFile::Write(const void* data, std::size_t size, std::string* whyNot) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const DWORD ask = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
        // Each write goes to offset size_ through OVERLAPPED, so data is appended at the end
        // whatever a read has done to the file position.
        OVERLAPPED at = At(size_);
        DWORD written = 0;
        // A call that writes nothing counts as a failure, so the loop cannot spin.
        if (!::WriteFile(AsHandle(handle_), bytes, ask, &written, &at) || written == 0) {
            if (whyNot) *whyNot = "cannot write a temporary file: " + SystemErrorText(::GetLastError());
            return false;
        }
        bytes += written;
        size -= written;
        size_ += written;
    }
    return true;
}

std::size_t ScratchFile::ReadAt(std::uint64_t position, std::uint8_t* buffer, std::size_t size) const {
    return ReadOnlyFile::ReadAtOf(handle_, position, buffer, size);
}

} // namespace lintara
