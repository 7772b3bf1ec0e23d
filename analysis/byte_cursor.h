#pragma once

#include "analysis/package_format.h"
#include "analysis/package_input.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace lintara {

// Reads a package's little-endian fields one after another, through a buffer that the input
// fills. Every byte at or beyond the end of the package (its size when opened, or where a read
// came up short) reads as 0, so a field that the end cuts off is completed with zero bytes; the
// position still moves past it.
class ByteCursor {
public:
    explicit ByteCursor(PackageInput& input)
        : input_(input), end_(input.Size()), bufferSize_(static_cast<std::size_t>(std::min<std::uint64_t>(kBufferSize, end_))) {}

    // Moves to a position of the package; a negative one throws FileError(Seek).
    void Seek(std::int32_t position);
    std::uint64_t Position() const { return bufferPosition_ + static_cast<std::size_t>(next_ - buffer_.get()); }
    // How many bytes the package holds from the position on.
    std::uint64_t Remaining() const { return end_ > Position() ? end_ - Position() : 0; }
    // Whether the position lies at or beyond the last byte the package delivers.
    bool AtEnd() const { return Position() >= end_; }

    std::uint8_t ReadByte() { return next_ != last_ ? *next_++ : ReadByteSlow(); }
    std::uint32_t ReadUInt32() {
        if (last_ - next_ < 4) return ReadUInt32Slow();
        const std::uint8_t* p = next_;
        next_ += 4;
        return LoadUInt32(p);
    }
    // A CompactIndex: a sign bit, a continue flag and 6 bits in the first byte; a continue flag
    // and 7 bits in each of the next three; 5 bits in a fifth, the last.
    std::int32_t ReadCompactIndex() {
        std::int32_t value;
        if (last_ - next_ >= 5) {
            next_ += DecodeCompactIndex(next_, value);
            return value;
        }
        std::uint8_t bytes[5] = {};
        bytes[0] = ReadByte();
        bool more = (bytes[0] & 0x40) != 0;
        for (int n = 1; more && n < 5; ++n) {
            bytes[n] = ReadByte();
            more = n < 4 && (bytes[n] & 0x80) != 0;
        }
        DecodeCompactIndex(bytes, value);
        return value;
    }
    // Appends `count` bytes to `out`, 0 for those beyond the end.
    void ReadBytes(std::size_t count, std::string& out);

    static constexpr std::size_t kBufferSize = 64 * 1024;

    // A record read at once, for the hot loops: a pointer to the next `size` bytes when the buffer
    // holds them all, else null (and the fields are read one by one). Advance() then moves past
    // the bytes decoded from it.
    const std::uint8_t* Contiguous(std::size_t size) const {
        return static_cast<std::size_t>(last_ - next_) >= size ? next_ : nullptr;
    }
    void Advance(std::size_t count) { next_ += count; }

    // Decodes the CompactIndex at p, of which five bytes can be read; returns its length.
    static int DecodeCompactIndex(const std::uint8_t* p, std::int32_t& value) {
        std::uint32_t magnitude = p[0] & 0x3Fu;
        int length = 1;
        if (p[0] & 0x40) {
            magnitude |= std::uint32_t{p[1] & 0x7Fu} << 6;
            length = 2;
            if (p[1] & 0x80) {
                magnitude |= std::uint32_t{p[2] & 0x7Fu} << 13;
                length = 3;
                if (p[2] & 0x80) {
                    magnitude |= std::uint32_t{p[3] & 0x7Fu} << 20;
                    length = 4;
                    if (p[3] & 0x80) {
                        magnitude |= std::uint32_t{p[4] & 0x1Fu} << 27;
                        length = 5;
                    }
                }
            }
        }
        value = static_cast<std::int32_t>((p[0] & 0x80) ? 0u - magnitude : magnitude);
        return length;
    }

private:
    // Refills the buffer with the bytes from the position on; false, with the buffer empty, when
    // the package has none there.
    bool Fill();
    std::uint8_t ReadByteSlow();
    std::uint32_t ReadUInt32Slow();

    PackageInput& input_;
    std::unique_ptr<std::uint8_t[]> buffer_;
    const std::uint8_t* next_ = nullptr; // the unread bytes of the buffer: [next_, last_)
    const std::uint8_t* last_ = nullptr;
    std::uint64_t bufferPosition_ = 0; // the package position of the buffer's first byte
    std::uint64_t end_;
    std::size_t bufferSize_; // as large as the package, up to kBufferSize
};

} // namespace lintara
