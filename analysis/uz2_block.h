#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

struct libdeflate_compressor;
struct libdeflate_decompressor;

namespace lintara {
class ReadOnlyFile;
}

namespace lintara::uz2 {

// One block of a package compressed for a redirect server (.uz2): an unsigned 32-bit compressed
// size, an unsigned 32-bit uncompressed size, both little-endian, then the block's bytes as one
// zlib stream (zlib header, deflate data, Adler-32). The blocks follow one another to the end of
// the file; each is inflated on its own.

// The most bytes a block holds: every block the game writes holds this many but the last.
inline constexpr std::uint32_t kLargestUncompressedBlock = 32768;
// The most bytes of zlib data a block may have.
inline constexpr std::uint32_t kLargestCompressedBlock = 33096;
inline constexpr std::size_t kBlockHeaderSize = 8;
// The largest .uz2, and the largest package it may hold: the game reads both by 32-bit positions.
inline constexpr std::uint64_t kLargestFile = 0x7FFFFFFF;

struct BlockHeader {
    std::uint32_t compressed = 0;
    std::uint32_t uncompressed = 0;
};

BlockHeader DecodeBlockHeader(const std::uint8_t* bytes);
void EncodeBlockHeader(const BlockHeader& header, std::uint8_t* bytes);

// What is wrong with block `number` (counted from 1), in the words every program uses:
// "block 3 is cut off", "block 2 is cut off in its sizes", "block 1 is over the size limits: ...".
std::string CutOffInItsSizes(std::uint64_t number);
std::string CutOff(std::uint64_t number);
// A file, or what a .uz2 holds, over kLargestFile.
std::string LargerThanTheLimit();
// Whether the sizes are within the limits; *whyNot says how they are not.
bool WithinLimits(const BlockHeader& header, std::uint64_t number, std::string* whyNot);
// Reads the sizes of block `number`, which starts at `at` of a file of `size` bytes, into *header:
// empty when they are within the limits and the block within the file, else what is wrong. A read
// that fails throws FileError.
std::optional<std::string> ReadBlockHeaderAt(ReadOnlyFile& file, std::uint64_t size, std::uint64_t at,
                                             std::uint64_t number, BlockHeader* header);

// The compression levels of a block, libdeflate's: 1 the fastest, 12 the smallest. The default is
// the fastest level whose files, over the corpus's packages, are no larger than gzip -9 makes them.
inline constexpr int kFastestLevel = 1;
inline constexpr int kDefaultLevel = 10;
inline constexpr int kSmallestLevel = 12;

// Inflates blocks one at a time, with one libdeflate decompressor kept from one block to the next.
class BlockInflater {
public:
    BlockInflater();
    ~BlockInflater();
    BlockInflater(const BlockInflater&) = delete;
    BlockInflater& operator=(const BlockInflater&) = delete;

    // Inflates block `number`'s zlib data into `out`, which has room for the header's
    // uncompressed size. False, with *whyNot ("block 4 does not inflate: its zlib data is corrupt
    // or cut off", "block 4 inflates to 10 bytes, not the 12 its sizes give"), unless it inflates to
    // exactly its uncompressed size. Bytes after the end of the zlib stream are left alone.
    bool Inflate(const std::uint8_t* data, const BlockHeader& header, std::uint8_t* out, std::uint64_t number,
                 std::string* whyNot);

private:
    libdeflate_decompressor* decompressor_;
};

// Compresses blocks one at a time at one level, with one libdeflate compressor kept from one
// block to the next.
class BlockDeflater {
public:
    // `level` is from kFastestLevel to kSmallestLevel. Exhausted memory throws std::bad_alloc.
    explicit BlockDeflater(int level);
    ~BlockDeflater();
    BlockDeflater(const BlockDeflater&) = delete;
    BlockDeflater& operator=(const BlockDeflater&) = delete;

    // Compresses `size` bytes (at most kLargestUncompressedBlock) into `out`, which has room for
    // kLargestCompressedBlock bytes, as one zlib stream (zlib header, deflate data, Adler-32), and
    // returns its length.
    std::uint32_t Deflate(const std::uint8_t* in, std::uint32_t size, std::uint8_t* out);

private:
    libdeflate_compressor* compressor_;
};

} // namespace lintara::uz2
