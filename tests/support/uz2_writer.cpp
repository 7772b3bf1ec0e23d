/*
 * Produces .uz2-style files for tests. The input is split into blocks, each block is compressed
 * with zlib, and Uz2Block puts the block's two sizes in front of it. Tests can also call Uz2Block
 * directly to write blocks whose sizes disagree with their data.
 */
#include "tests/support/uz2_writer.h"

#include "tests/support/package_writer.h"

#include <zlib.h>

namespace lintara::fixtures {

std::string Uz2Block(std::uint32_t compressedSize, std::uint32_t uncompressedSize, std::string_view data) {
    return fixtures::EncodeUInt32(compressedSize) + fixtures::EncodeUInt32(uncompressedSize) + std::string(data);
}

std::string Compressed(std::string_view bytes, std::size_t blockSize) {
    std::string file;
    // Empty input gives an empty file. The last block may be shorter: 70000 bytes at 32768 give
    // blocks of 32768, 32768 and 4464.
    for (std::size_t at = 0; at < bytes.size(); at += blockSize) {
        const std::string_view block = bytes.substr(at, blockSize);
        // compressBound gives the most output zlib may need. data is then cut down to the size
        // compress2 reports.
        std::string data(::compressBound(static_cast<uLong>(block.size())), '\0');
        uLongf size = static_cast<uLongf>(data.size());
        ::compress2(reinterpret_cast<Bytef*>(data.data()), &size, reinterpret_cast<const Bytef*>(block.data()),
                    static_cast<uLong>(block.size()), Z_BEST_COMPRESSION);
        data.resize(size);
        file += Uz2Block(static_cast<std::uint32_t>(size), static_cast<std::uint32_t>(block.size()), data);
    }
    return file;
}

} // namespace lintara::fixtures
