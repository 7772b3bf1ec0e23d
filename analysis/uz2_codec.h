#pragma once

#include "analysis/uz2_block.h"
#include "analysis/uz2_pass.h"
#include "platform/read_only_file.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace lintara::uz2 {

// Whole files into .uz2 and back, the blocks compressed or inflated on several threads at once
// and handed on in file order. Memory stays that of a few blocks a thread, whatever the file's
// size.

// Where a pass's bytes go, in order: a file being written, or one being compared. False stops
// the pass; the sink keeps why.
using Sink = std::function<bool(const std::uint8_t* data, std::size_t size)>;

// The threads a pass uses: one a processor, at least one.
unsigned DefaultThreads();

// Compresses the input from its start at `level` (kFastestLevel to kSmallestLevel): blocks of
// kLargestUncompressedBlock bytes but the last, each one zlib stream after its sizes; an empty
// input makes no block at all. An input larger than kLargestFile is refused (BadInput) before any
// byte goes to the sink, and so is one that grows past it while it is read.
PassOutcome Compress(ReadOnlyFile& input, const Sink& sink, unsigned threads = DefaultThreads(),
                     int level = kDefaultLevel);

// Inflates a .uz2 from its start, the package it holds going to the sink. Takes every file that
// Uz2Input takes, and refuses with its words ("block 3 is cut off") what it refuses. Its block
// headers are walked first: sizes over the limits, a file cut off, a .uz2 larger than
// kLargestFile or one that holds more are refused before any byte goes to the sink. A block whose
// zlib data does not inflate to its size is found when its turn comes: what came before it has
// gone to the sink.
PassOutcome Decompress(ReadOnlyFile& uz2, const Sink& sink, unsigned threads = DefaultThreads());

// A sink that compares what it is handed with a file, from the file's current position. It stops
// the pass at the first difference, or when reading the file fails.
class Comparison {
public:
    explicit Comparison(ReadOnlyFile& file);
    bool operator()(const std::uint8_t* data, std::size_t size);
    // Whether every byte was the same, and the file ends where the bytes handed to it end.
    bool Same();
    // Why reading the file failed (the FileError's text); empty when it did not.
    const std::string& ReadFailure() const { return readFailure_; }

private:
    ReadOnlyFile& file_;
    std::unique_ptr<std::uint8_t[]> buffer_;
    bool differs_ = false;
    std::string readFailure_;
};

} // namespace lintara::uz2
