#include "install/sources/umod_crc.h"

#include "analysis/crc32.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace lintara {

namespace {

// Each byte with its bits in the other order, eight at a time.
std::uint64_t BitsReversedInEachByte(std::uint64_t x) {
    x = (x & 0xF0F0F0F0F0F0F0F0u) >> 4 | (x & 0x0F0F0F0F0F0F0F0Fu) << 4;
    x = (x & 0xCCCCCCCCCCCCCCCCu) >> 2 | (x & 0x3333333333333333u) << 2;
    return (x & 0xAAAAAAAAAAAAAAAAu) >> 1 | (x & 0x5555555555555555u) << 1;
}

std::uint32_t BitsReversed(std::uint32_t x) {
    x = static_cast<std::uint32_t>(BitsReversedInEachByte(x));
    return x >> 24 | (x >> 8 & 0xFF00u) | (x << 8 & 0xFF0000u) | x << 24;
}

} // namespace

// Taking the polynomial most significant bit first over some bytes is taking it least significant
// bit first over the same bytes with the bits of each reversed, the register reversed too. The
// register's start and its final inversion are alike in both orders, so the zlib CRC of the
// reversed bytes, its bits reversed, is this CRC; and the zlib CRC runs many times faster.
void UmodCrc::Update(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kPiece = 4096;
    std::array<std::uint64_t, kPiece / 8> reversed{};
    auto* const bytes = reinterpret_cast<std::uint8_t*>(reversed.data());
    while (size > 0) {
        const std::size_t n = std::min(size, kPiece);
        std::memcpy(bytes, data, n);
        // The whole piece, whatever n is: a loop of fixed length is one the compiler vectorises.
        for (std::uint64_t& word : reversed) word = BitsReversedInEachByte(word);
        zlibCrc_ = Crc32(zlibCrc_, bytes, n);
        data += n;
        size -= n;
    }
}

std::uint32_t UmodCrc::Value() const { return BitsReversed(zlibCrc_); }

} // namespace lintara
