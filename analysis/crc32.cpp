#include "analysis/crc32.h"

#include <libdeflate.h>

namespace lintara {

std::uint32_t Crc32(std::uint32_t start, const std::uint8_t* data, std::size_t size) {
    return ::libdeflate_crc32(start, data, size);
}

} // namespace lintara
