#pragma once

#include "analysis/package_input.h"
#include "analysis/uz2_block.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lintara {

// A package compressed for a redirect server (.uz2): a series of blocks (see uz2_block.h). It hands
// the reader the bytes of the package it holds as they are asked for, inflating the block that
// holds them: its memory is one block's, whatever the size of the package. A position before the
// block at hand walks the block headers again from the start of the file.
class Uz2Input final : public PackageInput {
public:
    // Opens the file and checks every block: its sizes within the limits, its data within the
    // file, and its data inflating to exactly its uncompressed size. Empty when the file cannot be
    // opened (then *openFailure gets the system's text) or a block is bad (then *whyNot tells
    // why, e.g. "block 3 is cut off"). Exhausted memory throws std::bad_alloc; a failing read,
    // FileError.
    static std::unique_ptr<Uz2Input> Open(const std::string& path, std::string* openFailure, std::string* whyNot);

    std::uint64_t Size() const override { return size_; }
    void Seek(std::int32_t position) override;
    // A block that no longer inflates as it did when the file was opened throws FileError(Read).
    std::size_t Read(std::uint8_t* buffer, std::size_t size) override;

private:
    using BlockHeader = uz2::BlockHeader;

    explicit Uz2Input(ReadOnlyFile file);
    // Reads the next block's header at the walk's position; *whyNot when it is cut off or over
    // the limits.
    bool ReadHeader(BlockHeader& header, std::string* whyNot);
    // Reads the block's data at the walk's position and inflates it into block_.
    bool Inflate(const BlockHeader& header, std::string* whyNot);
    // Makes block_ the block that holds position_, which lies before the end.
    void LoadBlockAtPosition();

    ReadOnlyFile file_;
    std::uint64_t fileSize_;
    std::uint64_t size_ = 0;     // of the package it holds
    std::uint64_t position_ = 0; // in the package

    // The walk over the blocks: the next block's header in the file, its first byte in the
    // package, and its number from 1.
    std::uint64_t walkAt_ = 0;
    std::uint64_t walkStart_ = 0;
    std::uint64_t walkBlock_ = 1;

    uz2::BlockInflater inflater_;
    std::unique_ptr<std::uint8_t[]> compressed_;
    std::unique_ptr<std::uint8_t[]> block_; // the inflated block at hand
    std::uint64_t blockStart_ = 0;          // its first byte in the package
    std::uint32_t blockSize_ = 0;           // 0: none at hand
};

} // namespace lintara
