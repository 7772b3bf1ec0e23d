#include "install/sources/umod_crc.h"

#include <array>

namespace lintara {

namespace {

constexpr std::uint32_t kPolynomial = 0x04C11DB7u;

// Slice-by-8 tables: kTables[0][b] is the register's change for the byte b shifted in at the top;
// kTables[k][b] the same followed by k zero bytes, so that eight bytes go in with eight lookups.
using Tables = std::array<std::array<std::uint32_t, 256>, 8>;

constexpr Tables MakeTables() {
    Tables tables{};
    for (std::uint32_t b = 0; b < 256; ++b) {
        std::uint32_t c = b << 24;
        for (int bit = 0; bit < 8; ++bit) c = (c & 0x80000000u) ? (c << 1) ^ kPolynomial : c << 1;
        tables[0][b] = c;
    }
    for (std::size_t k = 1; k < 8; ++k)
        for (std::size_t b = 0; b < 256; ++b) tables[k][b] = tables[k - 1][b] << 8 ^ tables[0][tables[k - 1][b] >> 24];
    return tables;
}

constexpr Tables kTables = MakeTables();

std::uint32_t BigEndian(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

} // namespace

void UmodCrc::Update(const std::uint8_t* data, std::size_t size) {
    std::uint32_t c = register_;
    for (; size >= 8; data += 8, size -= 8) {
        const std::uint32_t high = c ^ BigEndian(data);
        const std::uint32_t low = BigEndian(data + 4);
        c = kTables[7][high >> 24] ^ kTables[6][high >> 16 & 0xFF] ^ kTables[5][high >> 8 & 0xFF] ^
            kTables[4][high & 0xFF] ^ kTables[3][low >> 24] ^ kTables[2][low >> 16 & 0xFF] ^
            kTables[1][low >> 8 & 0xFF] ^ kTables[0][low & 0xFF];
    }
    for (; size > 0; ++data, --size) c = c << 8 ^ kTables[0][(c >> 24) ^ *data];
    register_ = c;
}

} // namespace lintara
