#pragma once

#include "analysis/package_input.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace lintara {

// Reads a package's little-endian fields one after another, through a buffer that the input
// fills. Every byte at or beyond the end of the package (its size when opened, or where a read
// came up short) reads as 0, so a field that the end cuts off is completed with zero bytes; the
// position still moves past it.
//
// A package's tables are mostly small and lie apart: the first read after a seek asks for a few
// kilobytes, and each further one in a row for twice as many, up to the buffer's size. A seek to
// a position that the buffer holds reads nothing again.
class ByteCursor {
public:
    static constexpr std::size_t kBufferSize = 64 * 1024;
    static constexpr std::size_t kFirstRead = 4 * 1024;

    // Reads through a buffer of up to `bufferSize` bytes.
    explicit ByteCursor(PackageInput& input, std::size_t bufferSize = kBufferSize);

    // Moves to a position of the package; a negative one throws FileError(Seek).
    void Seek(std::int32_t position);
    std::uint64_t Position() const { return bufferPosition_ + static_cast<std::size_t>(next_ - buffer_.get()); }
    // How many bytes the package holds from the position on.
    std::uint64_t Remaining() const { return end_ > Position() ? end_ - Position() : 0; }
    // Whether the position lies at or beyond the last byte the package delivers.
    bool AtEnd() const { return Position() >= end_; }

    std::uint8_t ReadByte() { return next_ != last_ ? *next_++ : ReadByteAfterBuffer(); }
    std::uint32_t ReadUInt32();
    // A CompactIndex: a sign bit, a continue flag and 6 bits in the first byte; a continue flag
    // and 7 bits in each of the next three; 5 bits in a fifth, the last.
    std::int32_t ReadCompactIndex();
    // Appends `count` bytes to `out`, 0 for those beyond the end.
    void ReadBytes(std::size_t count, std::string& out);

private:
    // Refills the buffer with the bytes from the position on and takes the first; 0 when the
    // package has none there.
    std::uint8_t ReadByteAfterBuffer();

    PackageInput& input_;
    std::unique_ptr<std::uint8_t[]> buffer_;
    const std::uint8_t* next_ = nullptr; // the unread bytes of the buffer: [next_, last_)
    const std::uint8_t* last_ = nullptr;
    std::uint64_t bufferPosition_ = 0; // the package position of the buffer's first byte
    // What the last read of the input put in the buffer: `filled_` bytes from `filledAt_` on, where
    // the input stands now; none once the input was moved otherwise.
    std::uint64_t filledAt_ = 0;
    std::size_t filled_ = 0;
    std::uint64_t end_;
    std::size_t bufferSize_; // as large as the package, up to kBufferSize
    std::size_t readSize_;   // of the next read: kFirstRead after a seek, doubling up to bufferSize_
};

} // namespace lintara
