/*
 * Turns a forward-only pull of .uz2 bytes into the package's bytes. Read copies out of the block
 * inflated last and, once it is used up, calls NextBlock. NextBlock pulls that block's header and
 * then exactly its compressed bytes through PullAll, and inflates them into block_. blockAt_ and
 * blockSize_ mark the place in that block, and ended_ marks a clean end.
 */
#include "analysis/uz2_stream.h"

#include <cstring>

namespace lintara::uz2 {

Uz2Stream::Uz2Stream(Pull pull)
    : pull_(std::move(pull)), compressed_(std::make_unique<std::uint8_t[]>(kLargestCompressedBlock)),
      block_(std::make_unique<std::uint8_t[]>(kLargestUncompressedBlock + 1)) {
} // one more: a block that inflates to more

bool Uz2Stream::PullAll(std::uint8_t* buffer, std::size_t size, std::size_t* got, std::string* whyNot) {
    *got = 0;
    while (*got < size) {
        std::size_t n = 0;
        if (!pull_(buffer + *got, size - *got, &n, whyNot)) return false;
        // A pull of zero bytes is the end of the .uz2, so *got can stay short of size and the
        // caller decides whether that is a cut-off.
        if (n == 0) break;
        *got += n;
    }
    return true;
}

bool Uz2Stream::NextBlock(std::string* whyNot) {
    whyNot->clear();
    std::uint8_t sizes[kBlockHeaderSize];
    std::size_t got = 0;
    if (!PullAll(sizes, sizeof sizes, &got, whyNot)) return false;
    // number_ counts every attempt, so a header cut off in the third block is reported as block 3.
    // No header bytes at all is the clean end, which leaves *whyNot empty.
    ++number_;
    if (got == 0) return ended_ = true, false;
    if (got < sizeof sizes) return *whyNot = CutOffInItsSizes(number_), false;
    const BlockHeader header = DecodeBlockHeader(sizes);
    if (!WithinLimits(header, number_, whyNot)) return false;
    if (!PullAll(compressed_.get(), header.compressed, &got, whyNot)) return false;
    if (got < header.compressed) return *whyNot = CutOff(number_), false;
    if (!inflater_.Inflate(compressed_.get(), header, block_.get(), number_, whyNot)) return false;
    total_ += header.uncompressed;
    // The check runs after adding this block's size, so it catches the block that first pushes the
    // package past kLargestFile.
    if (total_ > kLargestFile) return *whyNot = LargerThanTheLimit(), false;
    blockSize_ = header.uncompressed;
    blockAt_ = 0;
    return true;
}

bool Uz2Stream::Read(std::uint8_t* buffer, std::size_t size, std::size_t* got, std::string* whyNot) {
    *got = 0;
    std::string ignored;
    if (!whyNot) whyNot = &ignored;
    while (*got < size) {
        if (blockAt_ == blockSize_) {
            if (ended_) break;
            if (!NextBlock(whyNot)) {
                // A false from NextBlock at the clean end still returns true, with *got holding
                // whatever this call copied before the end.
                if (ended_) break;
                return false;
            }
            continue; // an empty block gives nothing
        }
        const std::size_t take = std::min<std::size_t>(size - *got, blockSize_ - blockAt_);
        std::memcpy(buffer + *got, block_.get() + blockAt_, take);
        blockAt_ += static_cast<std::uint32_t>(take);
        *got += take;
    }
    return true;
}

} // namespace lintara::uz2
