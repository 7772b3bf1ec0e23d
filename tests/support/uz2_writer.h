#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lintara::fixtures {

// The bytes as a .uz2 file holds them: blocks of at most `blockSize` bytes, each compressed with
// zlib after its compressed and uncompressed sizes.
std::string Compressed(std::string_view bytes, std::size_t blockSize = 32768);
// One block of a .uz2 file with these sizes and data, as they stand.
std::string Uz2Block(std::uint32_t compressedSize, std::uint32_t uncompressedSize, std::string_view data);

} // namespace lintara::fixtures
