/*
 * Serves package bytes held in memory as a file would: a seek beyond the end is accepted, and
 * reads there return 0.
 */
#include "analysis/package_input.h"

#include "platform/file_error.h"

#include <algorithm>
#include <cstring>

namespace lintara {

void BytesInput::Seek(std::int32_t position) {
    if (position < 0) throw RefusedNegativeSeek();
    position_ = static_cast<std::uint64_t>(position);
}

std::size_t BytesInput::Read(std::uint8_t* buffer, std::size_t size) {
    if (position_ >= bytes_.size()) return 0;
    // Fewer than size bytes come back only at the end, as PackageInput requires.
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(size, bytes_.size() - position_));
    std::memcpy(buffer, bytes_.data() + position_, n);
    position_ += n;
    return n;
}

} // namespace lintara
