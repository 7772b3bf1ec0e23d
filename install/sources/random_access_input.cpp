/*
 * Copies a clamped range of in-memory bytes for RandomAccessBytes and returns how many were
 * copied.
 */
#include "install/sources/random_access_input.h"

#include <algorithm>
#include <cstring>

namespace lintara {

std::size_t RandomAccessBytes::ReadAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t size) {
    if (offset >= bytes_.size()) return 0;
    // With 10 bytes, offset 8 and size 5, n is 2.
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(size, bytes_.size() - offset));
    std::memcpy(buffer, bytes_.data() + offset, n);
    return n;
}

} // namespace lintara
