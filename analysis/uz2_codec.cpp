#include "analysis/uz2_codec.h"

#include "analysis/crc32.h"
#include "analysis/uz2_block.h"
#include "analysis/uz2_pipeline.h"
#include "platform/file_error.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>

namespace lintara::uz2 {

namespace {

// A .uz2 of up to this many blocks (2 MiB) inflates on one thread: more threads would cost more in
// starting and waking than they save.
constexpr std::uint64_t kBlocksOnOneThread = 64;

struct CompressWorker {
    explicit CompressWorker(int level) : deflater(level) {}
    BlockDeflater deflater;
    bool Process(PipelineBlock& block, std::string*) {
        const auto size = static_cast<std::uint32_t>(block.inSize);
        const BlockHeader header{deflater.Deflate(block.in, size, block.out + kBlockHeaderSize), size};
        EncodeBlockHeader(header, block.out);
        block.outSize = kBlockHeaderSize + header.compressed;
        return true;
    }
};

struct DecompressWorker {
    BlockInflater inflater;
    bool Process(PipelineBlock& block, std::string* whyNot) {
        block.inCrc = Crc32(Crc32(0, block.sizes, sizeof block.sizes), block.in, block.inSize);
        if (!inflater.Inflate(block.in, block.header, block.out, block.number, whyNot)) return false;
        block.outSize = block.header.uncompressed;
        block.outCrc = Crc32(0, block.out, block.outSize);
        return true;
    }
};

// The CRC-32's polynomial, as its remainders hold polynomials: bit 31 is x^0, bit 0 is x^31.
constexpr std::uint32_t kCrcPolynomial = 0xEDB88320;

// The product of two polynomials modulo the CRC-32's.
constexpr std::uint32_t MultipliedModulo(std::uint32_t a, std::uint32_t b) {
    std::uint32_t product = 0;
    for (std::uint32_t bit = 1u << 31; bit != 0; bit >>= 1) {
        if (a & bit) product ^= b;
        b = b & 1 ? (b >> 1) ^ kCrcPolynomial : b >> 1;
    }
    return product;
}

// x^(2^k) modulo the CRC-32's polynomial, for k from 0 to 31; x^(2^32) is x again.
constexpr std::array<std::uint32_t, 32> kPowersOfX = [] {
    std::array<std::uint32_t, 32> powers{};
    std::uint32_t power = 1u << 30; // x
    for (std::uint32_t& p : powers) {
        p = power;
        power = MultipliedModulo(power, power);
    }
    return powers;
}();

// The CRC-32 of bytes A then B, from those of A and of B: A's moved on by B's bits (multiplied by
// x^(8 * sizeOfB)), then B's added.
std::uint32_t Combined(std::uint32_t a, std::uint32_t b, std::uint64_t sizeOfB) {
    std::uint32_t shift = 1u << 31; // x^0
    for (unsigned k = 3; sizeOfB != 0; sizeOfB >>= 1, ++k)
        if (sizeOfB & 1) shift = MultipliedModulo(kPowersOfX[k % 32], shift);
    return MultipliedModulo(shift, a) ^ b;
}

} // namespace

unsigned DefaultThreads() {
    // Asked once: the system answers by reading a file each time.
    static const unsigned threads = std::max(std::thread::hardware_concurrency(), 1u);
    return threads;
}

PassOutcome Compress(ReadOnlyFile& input, const Sink& sink, unsigned threads, int level) {
    if (level < kFastestLevel || level > kSmallestLevel) throw std::invalid_argument("no such compression level");
    if (input.Size() > kLargestFile) return {PassOutcome::Kind::BadInput, LargerThanTheLimit()};
    std::uint64_t read = 0;
    bool lastRead = false;
    input.Seek(0);
    // A block takes milliseconds to compress: one at a time.
    PassOutcome outcome = RunPipeline(
        threads, PipelineShape{1, 4, (input.Size() + kLargestUncompressedBlock - 1) / kLargestUncompressedBlock},
        [level] { return std::make_unique<CompressWorker>(level); },
        [&](PipelineBlock& block, std::string* whyNot) {
            if (lastRead) return false;
            block.inSize = input.Read(block.in, kLargestUncompressedBlock);
            // A short block is the last; an empty one is none.
            lastRead = block.inSize < kLargestUncompressedBlock;
            read += block.inSize;
            if (read > kLargestFile) *whyNot = LargerThanTheLimit();
            return block.inSize > 0;
        },
        [&](const PipelineBlock& block) { return sink(block.out, block.outSize); });
    outcome.bytesIn = read;
    return outcome;
}

namespace {

// Walks the block headers of a .uz2 from its start, each block's data skipped, counting them into
// *blocks: empty when every block is within the limits and the file, and the whole within
// kLargestFile; else what is wrong.
std::optional<std::string> ScanBlocks(ReadOnlyFile& uz2, std::uint64_t* blocks) {
    const std::uint64_t size = uz2.Size();
    if (size > kLargestFile) return LargerThanTheLimit();
    std::uint64_t at = 0, held = 0;
    *blocks = 0;
    while (at < size) {
        BlockHeader header;
        if (std::optional<std::string> wrong = ReadBlockHeaderAt(uz2, size, at, ++*blocks, &header)) return wrong;
        at += kBlockHeaderSize + header.compressed;
        held += header.uncompressed;
        if (held > kLargestFile) return std::string("it holds more than 2 GiB");
    }
    return std::nullopt;
}

} // namespace

PassOutcome Decompress(ReadOnlyFile& uz2, const Sink& sink, unsigned threads) {
    std::uint64_t blocks = 0;
    try {
        if (std::optional<std::string> wrong = ScanBlocks(uz2, &blocks)) return {PassOutcome::Kind::BadInput, *wrong};
    } catch (const FileError& error) {
        return {PassOutcome::Kind::ReadFailed, error.what()};
    }
    std::uint64_t read = 0;
    PassOutcome checked;
    uz2.Seek(0);
    // A block inflates in a fraction of a millisecond: four at a time.
    PassOutcome outcome = RunPipeline(
        blocks <= kBlocksOnOneThread ? 1 : threads, PipelineShape{4, 2, blocks},
        [] { return std::make_unique<DecompressWorker>(); },
        [&](PipelineBlock& block, std::string* whyNot) {
            // The sizes were checked by the scan; a file that changed since is cut off where it ends.
            const std::size_t got = uz2.Read(block.sizes, sizeof block.sizes);
            read += got;
            if (got == 0) return false;
            block.header = DecodeBlockHeader(block.sizes);
            if (got < sizeof block.sizes) {
                *whyNot = CutOffInItsSizes(block.number);
            } else if (WithinLimits(block.header, block.number, whyNot)) {
                block.inSize = uz2.Read(block.in, block.header.compressed);
                read += block.inSize;
                if (block.inSize < block.header.compressed)
                    *whyNot = CutOff(block.number);
                else if (read > kLargestFile)
                    *whyNot = LargerThanTheLimit();
            }
            return true;
        },
        [&](const PipelineBlock& block) {
            if (!sink(block.out, block.outSize)) return false;
            checked.inCrc = Combined(checked.inCrc, block.inCrc, kBlockHeaderSize + block.inSize);
            checked.outCrc = Combined(checked.outCrc, block.outCrc, block.outSize);
            return true;
        });
    outcome.bytesIn = read;
    outcome.inCrc = checked.inCrc;
    outcome.outCrc = checked.outCrc;
    return outcome;
}

Comparison::Comparison(ReadOnlyFile& file) : file_(file), buffer_(new std::uint8_t[kLargestCompressedBlock]) {}

bool Comparison::operator()(const std::uint8_t* data, std::size_t size) {
    try {
        while (size > 0 && !differs_) {
            const std::size_t n = std::min<std::size_t>(size, kLargestCompressedBlock);
            differs_ = file_.Read(buffer_.get(), n) != n || std::memcmp(buffer_.get(), data, n) != 0;
            data += n;
            size -= n;
        }
    } catch (const FileError& error) {
        readFailure_ = error.what();
        differs_ = true;
    }
    return !differs_;
}

bool Comparison::Same() {
    if (differs_) return false;
    try {
        std::uint8_t more = 0;
        return file_.Read(&more, 1) == 0;
    } catch (const FileError& error) {
        readFailure_ = error.what();
        return false;
    }
}

} // namespace lintara::uz2
