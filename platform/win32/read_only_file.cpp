/*
 * Gives read access to an existing file on disk through a Win32 handle kept as an integer, with -1
 * meaning none. Open checks the path and the kind of file and records its size. Read follows the
 * file position that Seek sets, while ReadAt and the static ReadAtOf read at a given offset, which
 * lets ScratchFile read its own handle the same way. Open reports failures through whyNot; Seek
 * and the reads throw FileError.
 */
#include "platform/read_only_file.h"

#include "platform/file_error.h"
#include "platform/system_error.h"
#include "platform/win32/handle.h"

#include <windows.h>

#include <algorithm>
#include <limits>

namespace lintara {

std::optional<ReadOnlyFile> ReadOnlyFile::Open(const std::string& path, std::string* whyNot) {
    // Read access only, and no sharing: while the file is open nobody else may open it, and a
    // file that another program holds open cannot be opened here.
    const HANDLE handle = path.empty() ? INVALID_HANDLE_VALUE
                                       : ::CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        // An empty path is never passed to the system and is reported as a missing file.
        const DWORD error = path.empty() ? ERROR_FILE_NOT_FOUND : ::GetLastError();
        if (whyNot) {
            *whyNot = SystemErrorText(error);
            // A folder cannot be opened as a file; the system says only "access denied".
            const DWORD attributes = path.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesA(path.c_str());
            if (error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
                *whyNot = "Is a folder";
        }
        return std::nullopt;
    }
    // Only files on disk are read: a device such as CON or a pipe could stall the reads.
    LARGE_INTEGER size{};
    if (::GetFileType(handle) != FILE_TYPE_DISK || !::GetFileSizeEx(handle, &size)) {
        const DWORD error = ::GetLastError();
        // Asked a second time to tell which test failed. A file on disk whose size could not be
        // read gets the system's text; anything else gets a fixed message. The error was read
        // before this call, which could change it.
        const bool onDisk = ::GetFileType(handle) == FILE_TYPE_DISK;
        ::CloseHandle(handle);
        if (whyNot) *whyNot = onDisk ? SystemErrorText(error) : "Not a regular file";
        return std::nullopt;
    }
    return ReadOnlyFile(reinterpret_cast<std::intptr_t>(handle), static_cast<std::uint64_t>(size.QuadPart));
}

ReadOnlyFile::ReadOnlyFile(ReadOnlyFile&& other) noexcept : handle_(other.handle_), size_(other.size_) {
    // -1 is the value Close takes as no handle, so the moved-from object closes nothing.
    other.handle_ = -1;
}

ReadOnlyFile& ReadOnlyFile::operator=(ReadOnlyFile&& other) noexcept {
    if (this != &other) {
        Close();
        handle_ = other.handle_;
        size_ = other.size_;
        other.handle_ = -1;
    }
    return *this;
}

ReadOnlyFile::~ReadOnlyFile() { Close(); }

void ReadOnlyFile::Close() noexcept {
    // INVALID_HANDLE_VALUE is -1 as a handle, so this matches the -1 left by a move or an earlier
    // Close, and Close may run repeatedly.
    if (AsHandle(handle_) != INVALID_HANDLE_VALUE) ::CloseHandle(AsHandle(handle_));
    handle_ = -1;
}

FileError RefusedNegativeSeek() {
    return FileError(FileError::Operation::Seek, SystemErrorText(ERROR_NEGATIVE_SEEK));
}

void ReadOnlyFile::Seek(std::int32_t position) {
    // Windows refuses a negative position with ERROR_NEGATIVE_SEEK; Wine with another code, so
    // the refusal is made here, the same on both.
    if (position < 0) throw RefusedNegativeSeek();
    LARGE_INTEGER distance{};
    // The position comes in a signed 32-bit value, so it is at most 2147483647.
    distance.QuadPart = position;
    if (!::SetFilePointerEx(AsHandle(handle_), distance, nullptr, FILE_BEGIN)) {
        const DWORD error = ::GetLastError();
        throw FileError(FileError::Operation::Seek, SystemErrorText(error));
    }
}

std::size_t ReadOnlyFile::Read(std::uint8_t* buffer, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        // One ReadFile takes at most a DWORD's count of bytes, so larger requests take several
        // calls.
        const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(size - done, std::numeric_limits<DWORD>::max()));
        DWORD got = 0;
        if (!::ReadFile(AsHandle(handle_), buffer + done, ask, &got, nullptr)) {
            const DWORD error = ::GetLastError();
            if (error == ERROR_HANDLE_EOF) break;
            throw FileError(FileError::Operation::Read, SystemErrorText(error));
        }
        // Zero bytes read means the end of the file. The count returned is then smaller than asked
        // for, and is 0 at or past the end.
        if (got == 0) break;
        done += got;
    }
    return done;
}

std::size_t ReadOnlyFile::ReadAt(std::uint64_t position, std::uint8_t* buffer, std::size_t size) {
    return ReadAtOf(handle_, position, buffer, size);
}

std::size_t ReadOnlyFile::ReadAtOf(std::intptr_t handle, std::uint64_t position, std::uint8_t* buffer,
                                   std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(size - done, std::numeric_limits<DWORD>::max()));
        OVERLAPPED at{};
        // Each call reads at position plus what is already done, split into the halves OVERLAPPED
        // takes: offset 0x100000005 gives Offset 5 and OffsetHigh 1.
        const std::uint64_t offset = position + done;
        at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFF);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        DWORD got = 0;
        if (!::ReadFile(AsHandle(handle), buffer + done, ask, &got, &at)) {
            const DWORD error = ::GetLastError();
            // On this synchronous handle, a read at or past the end fails with ERROR_HANDLE_EOF,
            // which ends the loop as a zero count does.
            if (error == ERROR_HANDLE_EOF) break;
            throw FileError(FileError::Operation::Read, SystemErrorText(error));
        }
        if (got == 0) break;
        done += got;
    }
    return done;
}

} // namespace lintara
