#pragma once

#include "fuzz/scratch.h"

#include <zlib.h>

#include <optional>
#include <string>
#include <string_view>

namespace lintara::fuzz {

// The file that a .uz2 holds, by the plain rules: its blocks inflated one after the other. Empty
// when a block is cut off, over the limits or does not inflate to its size, or when the file would
// be larger than `limit`.
inline std::optional<std::string> Inflated(std::string_view file, std::size_t limit) {
    std::string plain;
    std::size_t at = 0;
    while (at < file.size()) {
        if (file.size() - at < 8) return std::nullopt;
        const auto* p = reinterpret_cast<const std::uint8_t*>(file.data() + at);
        const std::uint32_t compressed = HeaderField(p, 0), uncompressed = HeaderField(p, 1);
        if (compressed > 33096 || uncompressed > 32768 || file.size() - at - 8 < compressed) return std::nullopt;
        if (plain.size() + uncompressed > limit) return std::nullopt;
        std::string block(uncompressed + 1, '\0');
        uLongf size = static_cast<uLongf>(block.size());
        if (::uncompress(reinterpret_cast<Bytef*>(block.data()), &size, p + 8, compressed) != Z_OK ||
            size != uncompressed)
            return std::nullopt;
        plain.append(block, 0, uncompressed);
        at += 8 + compressed;
    }
    return plain;
}

} // namespace lintara::fuzz
