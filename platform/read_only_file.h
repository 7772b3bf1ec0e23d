#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace lintara {

// An existing file opened for reading only, shared with no other opener where the platform
// supports that. Closed when destroyed.
class ReadOnlyFile {
public:
    // The path is used unchanged; a relative one resolves against the current directory. Empty
    // when the file cannot be opened; *whyNot then gets the operating system's text, e.g. "No such
    // file or directory". A folder, a device or a pipe is not opened.
    static std::optional<ReadOnlyFile> Open(const std::string& path, std::string* whyNot = nullptr);

    ReadOnlyFile(ReadOnlyFile&& other) noexcept;
    ReadOnlyFile& operator=(ReadOnlyFile&& other) noexcept;
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
    ~ReadOnlyFile();

    // The file's size when it was opened.
    std::uint64_t Size() const { return size_; }

    // Moves to an absolute position. A position beyond the end is accepted (reads there deliver
    // nothing); a negative one is refused with FileError(Seek).
    void Seek(std::int32_t position);

    // Reads up to `size` bytes at the current position and returns how many were read: fewer at
    // the end of the file, none at or beyond it. Any other failure throws FileError(Read).
    std::size_t Read(std::uint8_t* buffer, std::size_t size);

    // Reads up to `size` bytes at any position of the file (beyond 2 GiB too), leaving the
    // position of Read as it was on POSIX; on Windows the next Read goes on after them. Fewer at
    // the end of the file; a failure throws FileError(Read).
    std::size_t ReadAt(std::uint64_t position, std::uint8_t* buffer, std::size_t size);

    // The same on any file that the program holds open for reading (POSIX: its descriptor;
    // Windows: its handle), as ScratchFile reads its own.
    static std::size_t ReadAtOf(std::intptr_t handle, std::uint64_t position, std::uint8_t* buffer, std::size_t size);

private:
    // They open files in a target folder of their own.
    friend class TargetFolder;
    friend class NewFile;
    ReadOnlyFile(std::intptr_t handle, std::uint64_t size) : handle_(handle), size_(size) {}
    void Close() noexcept;

    std::intptr_t handle_ = -1;
    std::uint64_t size_ = 0;
};

} // namespace lintara
