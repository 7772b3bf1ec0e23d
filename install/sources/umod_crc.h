#pragma once

#include <cstddef>
#include <cstdint>

namespace lintara {

// The engine's own CRC-32, which the trailer of an installer file is said to hold over every byte
// before the trailer: the polynomial 0x04C11DB7 taken most significant bit first (not zlib's
// crc32, which takes it least significant bit first), the register starting at 0xFFFFFFFF and
// inverted at the end. This is the engine's appMemCrc as its published headers give it, and the
// variant that CRC catalogues call CRC-32/BZIP2: the nine bytes "123456789" give 0xFC891918.
//
// How sure this is: the polynomial and the bit order are the engine's; that the trailer holds
// this CRC over exactly the bytes before the trailer rests on one public remark, and no real
// installer file was at hand to try it on. A mismatch is therefore a warning, never a refusal.
//
// Feeding the bytes in pieces gives what feeding them at once gives.
class UmodCrc {
public:
    void Update(const std::uint8_t* data, std::size_t size);
    std::uint32_t Value() const;

private:
    std::uint32_t zlibCrc_ = 0; // of the bytes so far with the bits of each reversed
};

} // namespace lintara
