#include "analysis/uz2_block.h"

#include "platform/read_only_file.h"

#include <zlib.h>

#include <new>
#include <stdexcept>

namespace lintara::uz2 {

namespace {

std::string Block(std::uint64_t number) { return "block " + std::to_string(number); }

} // namespace

BlockHeader DecodeBlockHeader(const std::uint8_t* p) {
    const auto field = [](const std::uint8_t* q) {
        return std::uint32_t{q[0]} | std::uint32_t{q[1]} << 8 | std::uint32_t{q[2]} << 16 | std::uint32_t{q[3]} << 24;
    };
    return {field(p), field(p + 4)};
}

void EncodeBlockHeader(const BlockHeader& header, std::uint8_t* p) {
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<std::uint8_t>(header.compressed >> (8 * i));
        p[4 + i] = static_cast<std::uint8_t>(header.uncompressed >> (8 * i));
    }
}

std::string CutOffInItsSizes(std::uint64_t number) { return Block(number) + " is cut off in its sizes"; }
std::string CutOff(std::uint64_t number) { return Block(number) + " is cut off"; }
std::string LargerThanTheLimit() { return "larger than 2 GiB"; }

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
    if (at > size || size - at < sizeof sizes) return CutOffInItsSizes(number);
    file.Seek(static_cast<std::int32_t>(at));
    if (file.Read(sizes, sizeof sizes) != sizeof sizes) return CutOffInItsSizes(number);
    *header = DecodeBlockHeader(sizes);
    std::string whyNot;
    if (!WithinLimits(*header, number, &whyNot)) return whyNot;
    if (size - at - sizeof sizes < header->compressed) return CutOff(number);
    return std::nullopt;
}

struct BlockInflater::Stream {
    z_stream z{};
};

BlockInflater::BlockInflater() : stream_(std::make_unique<Stream>()) {
    if (::inflateInit(&stream_->z) != Z_OK) throw std::bad_alloc();
}

BlockInflater::~BlockInflater() { ::inflateEnd(&stream_->z); }

bool BlockInflater::Inflate(const std::uint8_t* data, const BlockHeader& header, std::uint8_t* out,
                            std::uint64_t number, std::string* whyNot) {
    z_stream& z = stream_->z;
    if (::inflateReset(&z) != Z_OK) throw std::bad_alloc();
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = header.compressed;
    z.next_out = out;
    z.avail_out = header.uncompressed + 1;
    const int result = ::inflate(&z, Z_FINISH);
    if (result == Z_MEM_ERROR) throw std::bad_alloc();
    if (result != Z_STREAM_END) {
        // As zlib's uncompress() tells them apart: a block that fills its room inflates to more
        // than its size; one whose data ends first is cut off.
        if (whyNot) {
            const char* why = result == Z_BUF_ERROR && z.avail_out == 0 ? "it inflates to more than its size"
                              : result == Z_DATA_ERROR || result == Z_NEED_DICT || result == Z_BUF_ERROR
                                  ? "its zlib data is corrupt or cut off"
                                  : "zlib fails on it";
            *whyNot = Block(number) + " does not inflate: " + why;
        }
        return false;
    }
    if (z.total_out != header.uncompressed) {
        if (whyNot)
            *whyNot = Block(number) + " inflates to " + std::to_string(z.total_out) + " bytes, not the " +
                      std::to_string(header.uncompressed) + " its sizes give";
        return false;
    }
    return true;
}

struct BlockDeflater::Stream {
    z_stream z{};
};

BlockDeflater::BlockDeflater() : stream_(std::make_unique<Stream>()) {
    // The best compression, with zlib's usual memory (memLevel 8): on the corpus's packages in
    // blocks of 32 KiB, memLevel 9 makes the files 0.2% larger, and level 6 0.2% larger too, in
    // half the time.
    if (::deflateInit2(&stream_->z, Z_BEST_COMPRESSION, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::bad_alloc();
}

BlockDeflater::~BlockDeflater() { ::deflateEnd(&stream_->z); }

std::uint32_t BlockDeflater::Deflate(const std::uint8_t* in, std::uint32_t size, std::uint8_t* out) {
    z_stream& z = stream_->z;
    if (size > kLargestUncompressedBlock) throw std::invalid_argument("a block holds at most 32768 bytes");
    if (::deflateReset(&z) != Z_OK) throw std::bad_alloc();
    z.next_in = const_cast<Bytef*>(in);
    z.avail_in = size;
    z.next_out = out;
    z.avail_out = kLargestCompressedBlock;
    const int result = ::deflate(&z, Z_FINISH);
    if (result == Z_MEM_ERROR) throw std::bad_alloc();
    // Data that does not compress is stored, a few bytes longer than it is: 32,768 bytes always
    // fit in the room.
    if (result != Z_STREAM_END) throw std::logic_error("zlib did not finish a block within its limit");
    return static_cast<std::uint32_t>(z.total_out);
}

} // namespace lintara::uz2
