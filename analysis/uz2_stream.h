#pragma once

#include "analysis/uz2_block.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace lintara::uz2 {

// A .uz2 inflated as its bytes come from a stream that can only be read forward (an archive's
// entry): the package it holds, handed on in order, one block at a time. Its memory is one
// block's, whatever the sizes claim; it takes what Uz2Input takes and refuses, in the same words,
// what it refuses, and a package larger than kLargestFile.
class Uz2Stream {
public:
    // Reads up to `size` bytes of the .uz2 into `buffer`: how many, fewer only at its end. False,
    // with *whyNot, when reading fails.
    using Pull = std::function<bool(std::uint8_t* buffer, std::size_t size, std::size_t* got, std::string* whyNot)>;

    explicit Uz2Stream(Pull pull);

    // Reads up to `size` bytes of the package into `buffer`; *got is 0 at its end. False, with
    // *whyNot, when the .uz2 is broken or cannot be read.
    bool Read(std::uint8_t* buffer, std::size_t size, std::size_t* got, std::string* whyNot);

private:
    // Reads exactly `size` bytes of the .uz2, or fewer at its end (*got tells).
    bool PullAll(std::uint8_t* buffer, std::size_t size, std::size_t* got, std::string* whyNot);
    // Inflates the next block into block_; false at the end (with *whyNot empty) or when broken.
    bool NextBlock(std::string* whyNot);

    Pull pull_;
    BlockInflater inflater_;
    std::unique_ptr<std::uint8_t[]> compressed_;
    std::unique_ptr<std::uint8_t[]> block_;
    std::uint32_t blockSize_ = 0;
    std::uint32_t blockAt_ = 0;
    std::uint64_t number_ = 0; // of the block at hand, from 1
    std::uint64_t total_ = 0;  // of the package so far
    bool ended_ = false;
};

} // namespace lintara::uz2
