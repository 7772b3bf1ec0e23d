#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace lintara {

// A file of the program's own in the system's temporary folder, that no other program finds by
// name: bytes are appended to it, then read back at any position. It goes when destroyed, and
// when the program ends, killed too (POSIX: it has no name at all once made; Windows: it is
// deleted when its last handle closes).
class ScratchFile {
public:
    // Empty, with *whyNot, when none can be made.
    static std::optional<ScratchFile> Create(std::string* whyNot);

    ScratchFile(ScratchFile&& other) noexcept;
    ScratchFile& operator=(ScratchFile&& other) noexcept;
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    ~ScratchFile();

    // Appends the bytes; false, with *whyNot ("cannot write: No space left on device"), when it
    // cannot.
    bool Write(const void* data, std::size_t size, std::string* whyNot);
    std::uint64_t Size() const { return size_; }
    // Reads up to `size` bytes at the position; fewer at the end. A failure throws FileError(Read).
    std::size_t ReadAt(std::uint64_t position, std::uint8_t* buffer, std::size_t size) const;

private:
    explicit ScratchFile(std::intptr_t handle) : handle_(handle) {}
    void Close() noexcept;

    std::intptr_t handle_ = -1;
    std::uint64_t size_ = 0;
};

} // namespace lintara
