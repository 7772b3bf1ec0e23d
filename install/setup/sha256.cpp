/*
 * Computes SHA-256 digests incrementally. Update gathers input into 64-byte blocks, keeping any
 * partial block in pending_ until more bytes arrive. Compress sends whole blocks either to the
 * SHA-NI routine or, one block at a time, to the portable round function; both work on the same
 * eight-word state_. Finish pads and appends the bit length through Update itself, then reads
 * state_ out as the digest. OfFile and TextOf wrap this sequence for a file or a byte string.
 */
#include "install/setup/sha256.h"

#include "install/setup/sha256_blocks.h"
#include "platform/read_only_file.h"

#include <atomic>
#include <cstring>
#include <memory>

namespace lintara {

namespace {

// Atomic because UsePortable may run on one thread while hashes run on others, such as the
// Sha256Thread worker.
std::atomic<bool> forcePortable{false};

} // namespace

const std::uint32_t kSha256Rounds[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

namespace {

constexpr std::uint32_t Rotr(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

std::uint32_t BigEndian32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

} // namespace

Sha256::Sha256()
    : state_{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19} {}

// Checked on every Compress call, so a UsePortable switch takes effect from the next block, even
// within a hash already under way.
bool Sha256::Accelerated() { return !forcePortable && Sha256BlocksAccelerated(); }

void Sha256::UsePortable(bool portable) { forcePortable = portable; }

void Sha256::Compress(const std::uint8_t* blocks, std::size_t count) {
    if (Accelerated()) {
        CompressSha256Blocks(state_.data(), blocks, count);
        return;
    }
    for (; count > 0; --count, blocks += 64) CompressPortable(blocks);
}

void Sha256::CompressPortable(const std::uint8_t* block) {
    std::uint32_t w[64];
    // The message words are read big-endian, so the same bytes give the same schedule on any host
    // byte order.
    for (int i = 0; i < 16; ++i) w[i] = BigEndian32(block + 4 * i);
    for (int i = 16; i < 64; ++i) {
        const std::uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const std::uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    std::uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
    std::uint32_t e = state_[4], f = state_[5], g = state_[6], h = state_[7];
    for (int i = 0; i < 64; ++i) {
        const std::uint32_t t1 =
            h + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) + ((e & f) ^ (~e & g)) + kSha256Rounds[i] + w[i];
        const std::uint32_t t2 = (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    // The compressed values are added into the state rather than replacing it, so each block
    // builds on every block before it.
    state_[0] += a, state_[1] += b, state_[2] += c, state_[3] += d;
    state_[4] += e, state_[5] += f, state_[6] += g, state_[7] += h;
}

// Top up a partial block first. For example, with 10 bytes pending and 100 given, 54 complete the
// block, which is compressed; the other 46 yield no whole block and become the new pending bytes.
void Sha256::Update(const std::uint8_t* data, std::size_t size) {
    total_ += size;
    if (pendingSize_ > 0) {
        const std::size_t take = std::min(size, pending_.size() - pendingSize_);
        std::memcpy(pending_.data() + pendingSize_, data, take);
        pendingSize_ += take;
        data += take;
        size -= take;
        if (pendingSize_ < pending_.size()) return;
        Compress(pending_.data(), 1);
        pendingSize_ = 0;
    }
    Compress(data, size / 64);
    data += size / 64 * 64;
    size %= 64;
    std::memcpy(pending_.data(), data, size);
    pendingSize_ = size;
}

Sha256::Digest Sha256::Finish() {
    // Taken before padding, because the padding goes through Update and adds to total_.
    const std::uint64_t bits = total_ * 8;
    const std::uint8_t one = 0x80;
    Update(&one, 1);
    const std::uint8_t zero = 0;
    while (pendingSize_ != 56) Update(&zero, 1);
    std::uint8_t length[8];
    // The bit count is written big-endian, highest byte first.
    for (int i = 0; i < 8; ++i) length[i] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
    Update(length, 8);
    Digest digest;
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 4; ++j) digest[4 * i + j] = static_cast<std::uint8_t>(state_[i] >> (24 - 8 * j));
    return digest;
}

std::string Sha256::Text(const Digest& digest) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (const std::uint8_t byte : digest) {
        // The high nibble comes first, so byte 0x3a becomes "3a".
        text += kHex[byte >> 4];
        text += kHex[byte & 0xF];
    }
    return text;
}

std::string Sha256::TextOf(std::string_view bytes) {
    Sha256 hash;
    hash.Update(bytes);
    return Text(hash.Finish());
}

std::string Sha256::OfFile(ReadOnlyFile& file, std::uint64_t* size) {
    constexpr std::size_t kChunk = 256 * 1024;
    const auto buffer = std::make_unique<std::uint8_t[]>(kChunk);
    Sha256 hash;
    std::uint64_t total = 0;
    // Each read starts at the running total, and the loop stops at the first read that returns 0
    // bytes. That total also becomes *size.
    for (std::size_t n; (n = file.ReadAt(total, buffer.get(), kChunk)) > 0; total += n) hash.Update(buffer.get(), n);
    if (size) *size = total;
    return Text(hash.Finish());
}

} // namespace lintara
