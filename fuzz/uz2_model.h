#pragma once

#include "fuzz/scratch.h"

#include <libdeflate.h>
#include <zlib.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lintara::fuzz {

// Which deflate library inflates each block: zlib, with which the game reads a .uz2, or libdeflate
// itself, which the codec uses, called directly. libdeflate takes a few streams that zlib refuses
// (a dynamic block that declares more than 286 length codes or 30 distance codes, or uses codes
// 286, 287, 30 or 31, which are no valid codes): every block that zlib inflates, libdeflate
// inflates alike, not the other way round.
enum class Inflater { Zlib, Libdeflate };

// The file that a .uz2 holds, by the plain rules: its blocks inflated one after the other. Empty
// when a block is cut off, over the limits or does not inflate to its size, or when the file would
// be larger than `limit`.
inline std::optional<std::string> Inflated(std::string_view file, std::size_t limit, Inflater inflater) {
    const std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> decompressor(
        ::libdeflate_alloc_decompressor(), ::libdeflate_free_decompressor);
    std::string plain;
    std::size_t at = 0;
    while (at < file.size()) {
        if (file.size() - at < 8) return std::nullopt;
        const auto* p = reinterpret_cast<const std::uint8_t*>(file.data() + at);
        const std::uint32_t compressed = HeaderField(p, 0), uncompressed = HeaderField(p, 1);
        if (compressed > 33096 || uncompressed > 32768 || file.size() - at - 8 < compressed) return std::nullopt;
        if (plain.size() + uncompressed > limit) return std::nullopt;
        std::string block(uncompressed + 1, '\0');
        std::size_t size = block.size();
        if (inflater == Inflater::Zlib) {
            uLongf zlibSize = static_cast<uLongf>(size);
            if (::uncompress(reinterpret_cast<Bytef*>(block.data()), &zlibSize, p + 8, compressed) != Z_OK)
                return std::nullopt;
            size = zlibSize;
        } else if (::libdeflate_zlib_decompress(decompressor.get(), p + 8, compressed, block.data(), block.size(),
                                                &size) != LIBDEFLATE_SUCCESS) {
            return std::nullopt;
        }
        if (size != uncompressed) return std::nullopt;
        plain.append(block, 0, uncompressed);
        at += 8 + compressed;
    }
    return plain;
}

} // namespace lintara::fuzz
