/*
 * Computes CRC-32 with libdeflate, and a whole file's size and CRC by reading the file from its
 * start in 64 KiB pieces.
 */
#include "analysis/crc32.h"

#include "platform/read_only_file.h"

#include <libdeflate.h>

#include <memory>

namespace lintara {

std::uint32_t Crc32(std::uint32_t start, const std::uint8_t* data, std::size_t size) {
    return ::libdeflate_crc32(start, data, size);
}

Checksum ChecksumOf(ReadOnlyFile& file) {
    constexpr std::size_t kBuffer = 64 * 1024;
    const auto buffer = std::make_unique<std::uint8_t[]>(kBuffer);
    Checksum sum;
    file.Seek(0);
    // A read of 0 bytes ends the loop, and each piece continues the CRC of the pieces before it.
    while (const std::size_t n = file.Read(buffer.get(), kBuffer)) {
        sum.crc = Crc32(sum.crc, buffer.get(), n);
        sum.size += n;
    }
    return sum;
}

} // namespace lintara
