#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lintara {

class ReadOnlyFile;

// SHA-256 (FIPS 180-4), fed in pieces of any size: what the install record keeps of each file,
// to tell later whether a file is still the one that was installed.
class Sha256 {
public:
    using Digest = std::array<std::uint8_t, 32>;

    Sha256();
    void Update(const std::uint8_t* data, std::size_t size);
    void Update(std::string_view bytes) { Update(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()); }
    // The digest of every byte fed so far; the hash is spent after it.
    Digest Finish();

    // The digest as 64 lower-case hex digits, as sha256sum writes it.
    static std::string Text(const Digest& digest);
    // The digest of these bytes as Text gives it.
    static std::string TextOf(std::string_view bytes);
    // The digest of a file's bytes from its start, as Text gives it, and its size. Throws FileError.
    static std::string OfFile(ReadOnlyFile& file, std::uint64_t* size = nullptr);

    // Whether the blocks are compressed with the processor's SHA instructions (x86-64 with SHA-NI),
    // which give the same digests as the portable code many times faster. For tests: `portable`
    // makes every hash use the portable code, until called again with false.
    static bool Accelerated();
    static void UsePortable(bool portable);

private:
    // Compresses `count` blocks of 64 bytes into the state.
    void Compress(const std::uint8_t* blocks, std::size_t count);
    void CompressPortable(const std::uint8_t* block);

    std::array<std::uint32_t, 8> state_;
    std::array<std::uint8_t, 64> pending_{};
    std::size_t pendingSize_ = 0;
    std::uint64_t total_ = 0;
};

} // namespace lintara
