/*
 * Reads, checks, inflates and deflates the blocks of a .uz2 file. Each block starts with a header
 * of two little-endian 32-bit sizes, compressed first and uncompressed second. ReadBlockHeaderAt
 * makes sure that a block's header and its compressed bytes lie within the file and within the
 * limits. After that, BlockInflater can inflate the data into a buffer of the uncompressed size.
 * Failures come back as message text built from the block's number; the constructors and Deflate
 * throw.
 */
#include "analysis/uz2_block.h"

#include "platform/read_only_file.h"

#include <libdeflate.h>

#include <new>
#include <stdexcept>

namespace lintara::uz2 {

namespace {

std::string Block(std::uint64_t number) { return "block " + std::to_string(number); }

} // namespace

// Builds each size from four bytes, lowest first: bytes 10 27 00 00 give 0x2710, which is 10000.
BlockHeader DecodeBlockHeader(const std::uint8_t* p) {
    const auto field = [](const std::uint8_t* q) {
        return std::uint32_t{q[0]} | std::uint32_t{q[1]} << 8 | std::uint32_t{q[2]} << 16 | std::uint32_t{q[3]} << 24;
    };
    return {field(p), field(p + 4)};
}

// Writes each size lowest byte first, the inverse of DecodeBlockHeader, so decoding the result
// gives the same header back.
void EncodeBlockHeader(const BlockHeader& header, std::uint8_t* p) {
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<std::uint8_t>(header.compressed >> (8 * i));
        p[4 + i] = static_cast<std::uint8_t>(header.uncompressed >> (8 * i));
    }
}

std::string CutOffInItsSizes(std::uint64_t number) { return Block(number) + " is cut off in its sizes"; }
std::string CutOff(std::uint64_t number) { return Block(number) + " is cut off"; }
std::string LargerThanTheLimit() { return "larger than 2 GiB"; }

// Both sizes must be within their limits. When whyNot is given, it receives both sizes and both
// limits.
bool WithinLimits(const BlockHeader& header, std::uint64_t number, std::string* whyNot) {
    if (header.compressed <= kLargestCompressedBlock && header.uncompressed <= kLargestUncompressedBlock) return true;
    if (whyNot)
        *whyNot = Block(number) + " is over the size limits: " + std::to_string(header.compressed) +
                  " bytes compressed, " + std::to_string(header.uncompressed) + " uncompressed (at most " +
                  std::to_string(kLargestCompressedBlock) + " and " + std::to_string(kLargestUncompressedBlock) + ")";
    return false;
}

std::optional<std::string> ReadBlockHeaderAt(ReadOnlyFile& file, std::uint64_t size, std::uint64_t at,
                                             std::uint64_t number, BlockHeader* header) {
    std::uint8_t sizes[kBlockHeaderSize];
    // Tests at > size first, so that size - at cannot wrap around when the room for the sizes is
    // checked.
    if (at > size || size - at < sizeof sizes) return CutOffInItsSizes(number);
    file.Seek(static_cast<std::int32_t>(at));
    // A short read also counts as a block cut off in its sizes.
    if (file.Read(sizes, sizeof sizes) != sizeof sizes) return CutOffInItsSizes(number);
    *header = DecodeBlockHeader(sizes);
    std::string whyNot;
    // The limits are checked before the bound below, so an oversized block gets the limit message
    // and not "cut off".
    if (!WithinLimits(*header, number, &whyNot)) return whyNot;
    // The compressed bytes must all lie in the file after the sizes. The bound is written as a
    // subtraction, which the checks above keep from going below zero.
    if (size - at - sizeof sizes < header->compressed) return CutOff(number);
    return std::nullopt;
}

// Failing to allocate the decompressor is reported as std::bad_alloc, like exhausted memory
// anywhere else.
BlockInflater::BlockInflater() : decompressor_(::libdeflate_alloc_decompressor()) {
    if (!decompressor_) throw std::bad_alloc();
}

BlockInflater::~BlockInflater() { ::libdeflate_free_decompressor(decompressor_); }

// out must have room for header.uncompressed bytes. Success needs libdeflate to succeed and to
// produce exactly that many bytes, so a block that inflates short fails with its actual length in
// whyNot.
bool BlockInflater::Inflate(const std::uint8_t* data, const BlockHeader& header, std::uint8_t* out,
                            std::uint64_t number, std::string* whyNot) {
    std::size_t inflated = 0;
    const libdeflate_result result =
        ::libdeflate_zlib_decompress(decompressor_, data, header.compressed, out, header.uncompressed, &inflated);
    if (result == LIBDEFLATE_SUCCESS && inflated == header.uncompressed) return true;
    if (whyNot) {
        if (result == LIBDEFLATE_SUCCESS)
            *whyNot = Block(number) + " inflates to " + std::to_string(inflated) + " bytes, not the " +
                      std::to_string(header.uncompressed) + " its sizes give";
        else
            *whyNot = Block(number) + " does not inflate: " +
                      (result == LIBDEFLATE_INSUFFICIENT_SPACE ? "it inflates to more than its size"
                                                                : "its zlib data is corrupt or cut off");
    }
    return false;
}

BlockDeflater::BlockDeflater(int level) {
    // The level is checked before the compressor is allocated, so an invalid level never allocates
    // anything.
    if (level < kFastestLevel || level > kSmallestLevel) throw std::invalid_argument("no such compression level");
    compressor_ = ::libdeflate_alloc_compressor(level);
    if (!compressor_) throw std::bad_alloc();
}

BlockDeflater::~BlockDeflater() { ::libdeflate_free_compressor(compressor_); }

std::uint32_t BlockDeflater::Deflate(const std::uint8_t* in, std::uint32_t size, std::uint8_t* out) {
    if (size > kLargestUncompressedBlock) throw std::invalid_argument("a block holds at most 32768 bytes");
    // Data that does not compress is stored, a few bytes longer than it is: libdeflate's bound
    // for 32,768 bytes lies within the room.
    const std::size_t made = ::libdeflate_zlib_compress(compressor_, in, size, out, kLargestCompressedBlock);
    // libdeflate returns 0 when its output does not fit in the room it is given, here
    // kLargestCompressedBlock bytes.
    if (made == 0) throw std::logic_error("libdeflate did not finish a block within its limit");
    return static_cast<std::uint32_t>(made);
}

} // namespace lintara::uz2
