#pragma once

#include <cstddef>
#include <cstdint>

namespace lintara {

class ReadOnlyFile;

// The CRC-32 of zlib, gzip and zip (CRC-32/ISO-HDLC) of `size` bytes, continuing from `start`,
// the CRC of the bytes before them (0 for none): Crc32(Crc32(0, a), b) is the CRC of a then b.
// It runs on the processor's carry-less multiplication where there is one, at many bytes a cycle.
std::uint32_t Crc32(std::uint32_t start, const std::uint8_t* data, std::size_t size);

// The size and CRC-32 of a file's bytes, read from its start to its end. Throws FileError.
struct Checksum {
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
    friend bool operator==(const Checksum&, const Checksum&) = default;
};
Checksum ChecksumOf(ReadOnlyFile& file);

} // namespace lintara
