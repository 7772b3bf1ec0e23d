#pragma once

#include <cstddef>
#include <cstdint>

namespace lintara {

// SHA-256's round constants, in the order of the rounds.
extern const std::uint32_t kSha256Rounds[64];

// Whether this processor has the SHA instructions (x86-64 SHA-NI, with SSSE3 and SSE4.1) that
// CompressSha256Blocks uses; false on any other processor and build.
bool Sha256BlocksAccelerated();

// Compresses `count` blocks of 64 bytes into the eight words of the state with those instructions.
// Only when Sha256BlocksAccelerated().
void CompressSha256Blocks(std::uint32_t* state, const std::uint8_t* blocks, std::size_t count);

} // namespace lintara
