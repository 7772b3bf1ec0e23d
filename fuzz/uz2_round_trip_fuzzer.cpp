// Any bytes, compressed into a .uz2 at a level that the first byte picks and inflated again: the
// same bytes come back, in blocks as the game writes them (every block but the last holds 32,768
// bytes, none more than 33,096 bytes of zlib data) and as zlib, the game's own reader, inflates
// them, and the reader takes the .uz2 as a file of the input's size.
#include "analysis/uz2_block.h"
#include "analysis/uz2_codec.h"
#include "analysis/uz2_input.h"
#include "fuzz/scratch.h"
#include "fuzz/uz2_model.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace {

using lintara::fuzz::Fail;
namespace uz2 = lintara::uz2;

std::string Run(const std::string& path, bool compress, int level = uz2::kDefaultLevel) {
    std::optional<lintara::ReadOnlyFile> file = lintara::ReadOnlyFile::Open(path);
    if (!file) Fail("the input's file did not open");
    std::string bytes;
    const uz2::Sink sink = [&](const std::uint8_t* data, std::size_t size) {
        bytes.append(reinterpret_cast<const char*>(data), size);
        return true;
    };
    const uz2::PassOutcome outcome =
        compress ? uz2::Compress(*file, sink, 2, level) : uz2::Decompress(*file, sink, 2);
    if (outcome.kind != uz2::PassOutcome::Kind::Done)
        Fail(compress ? "compressing failed" : "a .uz2 just written was refused");
    return bytes;
}

void CheckBlocks(std::string_view packed, std::size_t plainSize) {
    std::size_t at = 0, held = 0;
    while (at < packed.size()) {
        if (packed.size() - at < 8) Fail("a block's sizes are cut off");
        const uz2::BlockHeader header =
            uz2::DecodeBlockHeader(reinterpret_cast<const std::uint8_t*>(packed.data() + at));
        at += 8 + header.compressed;
        held += header.uncompressed;
        if (header.compressed > uz2::kLargestCompressedBlock || at > packed.size())
            Fail("a block is too large or cut off");
        if (header.uncompressed != (at == packed.size() ? plainSize - (held - header.uncompressed) : 32768))
            Fail("a block other than the last holds less than 32,768 bytes");
        if (header.uncompressed == 0) Fail("an empty block");
    }
    if (held != plainSize) Fail("the blocks hold another size");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static lintara::fuzz::MemoryFile plain, packed;
    plain.Replace(data, size);
    const int level = size == 0 ? uz2::kDefaultLevel : uz2::kFastestLevel + data[0] % uz2::kSmallestLevel;
    const std::string compressed = Run(plain.Path(), true, level);
    CheckBlocks(compressed, size);
    if (lintara::fuzz::Inflated(compressed, size, lintara::fuzz::Inflater::Zlib) !=
        std::string_view(reinterpret_cast<const char*>(data), size))
        Fail("zlib does not inflate the blocks to the bytes compressed");
    packed.Replace(reinterpret_cast<const std::uint8_t*>(compressed.data()), compressed.size());
    if (Run(packed.Path(), false) != std::string_view(reinterpret_cast<const char*>(data), size))
        Fail("the bytes inflated differ from those compressed");
    std::string failure, whyNot;
    const std::unique_ptr<lintara::Uz2Input> input = lintara::Uz2Input::Open(packed.Path(), &failure, &whyNot);
    if (!input || input->Size() != size) Fail("the reader does not take the .uz2 as a file of the input's size");
    return 0;
}
