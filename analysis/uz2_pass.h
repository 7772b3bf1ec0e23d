#pragma once

#include <cstdint>
#include <string>

namespace lintara::uz2 {

// How one pass of the .uz2 codec over a file ended, and what it moved.
struct PassOutcome {
    enum class Kind {
        Done,      // every byte went to the sink
        Stopped,   // the sink stopped the pass
        BadInput,  // the input cannot be compressed, or is no sound .uz2: message says why
        ReadFailed // reading the input failed: message is the FileError's text
    };
    Kind kind = Kind::Done;
    std::string message;
    std::uint64_t bytesIn = 0;  // read from the input
    std::uint64_t bytesOut = 0; // handed to the sink
    // Decompress: the CRC-32 of the bytes read from the input, and of those handed to the sink
    // that the sink took.
    std::uint32_t inCrc = 0;
    std::uint32_t outCrc = 0;
};

} // namespace lintara::uz2
