/*
 * Opens regular files by POSIX descriptor and reads them, in sequence or at absolute offsets. Open
 * checks the kind of file before it hands out an object, and keeps the size found at that moment.
 * A moved-from object has its descriptor set to -1, so Close, which the destructor runs, closes
 * each descriptor only once. ReadAtOf is static so that ScratchFile can use the same positional
 * read loop on its own descriptor.
 */
#include "platform/read_only_file.h"

#include "platform/file_error.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lintara {


std::optional<ReadOnlyFile> ReadOnlyFile::Open(const std::string& path, std::string* whyNot) {
    // Non-blocking, so that a named pipe cannot stall the open; only regular files are read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (whyNot) *whyNot = std::strerror(errno);
        return std::nullopt;
    }
    // Zero-initialised, so a st_mode that is still 0 afterwards marks a failed fstat rather than a
    // file of the wrong kind.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        // Saved before close, which may change errno.
        const int statError = errno;
        const bool statFailed = info.st_mode == 0;
        ::close(fd);
        if (whyNot) *whyNot = statFailed ? std::strerror(statError) : S_ISDIR(info.st_mode) ? std::strerror(EISDIR) : "Not a regular file";
        return std::nullopt;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return ReadOnlyFile(fd, static_cast<std::uint64_t>(info.st_size));
}

ReadOnlyFile::ReadOnlyFile(ReadOnlyFile&& other) noexcept : handle_(other.handle_), size_(other.size_) {
    other.handle_ = -1;
}

ReadOnlyFile& ReadOnlyFile::operator=(ReadOnlyFile&& other) noexcept {
    if (this != &other) {
        // The object's own descriptor is released before it takes the other's.
        Close();
        handle_ = other.handle_;
        size_ = other.size_;
        other.handle_ = -1;
    }
    return *this;
}

ReadOnlyFile::~ReadOnlyFile() { Close(); }

void ReadOnlyFile::Close() noexcept {
    if (handle_ >= 0) ::close(static_cast<int>(handle_));
    handle_ = -1;
}

FileError RefusedNegativeSeek() { return FileError(FileError::Operation::Seek, std::strerror(EINVAL)); }

void ReadOnlyFile::Seek(std::int32_t position) {
    if (::lseek(static_cast<int>(handle_), static_cast<off_t>(position), SEEK_SET) < 0)
        throw FileError(FileError::Operation::Seek, std::strerror(errno));
}

std::size_t ReadOnlyFile::Read(std::uint8_t* buffer, std::size_t size) {
    std::size_t done = 0;
    // read may deliver fewer bytes than asked, so it loops until the count is met. An interrupted
    // call is retried, and zero bytes ends the loop at end of file: asking for 100 with 30 left
    // returns 30.
    while (done < size) {
        const ssize_t n = ::read(static_cast<int>(handle_), buffer + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw FileError(FileError::Operation::Read, std::strerror(errno));
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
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
        // The offset advances with the bytes already read, so position 1000 with 400 done reads at
        // 1400. pread leaves the descriptor's own position as it was.
        const auto at = static_cast<off_t>(position + done);
        const ssize_t n = ::pread(static_cast<int>(handle), buffer + done, size - done, at);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw FileError(FileError::Operation::Read, std::strerror(errno));
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

} // namespace lintara
