// lintara-uz2 -d on a hostile .uz2, the input's bytes as they stand, into a folder of its own:
// the file it writes is exactly what the blocks hold by the plain rules (and what zlib inflates of
// them, where zlib inflates them), and a .uz2 that is not sound leaves the folder empty, with no
// temporary file and nothing under the output's name.
#include "analysis/uz2_files.h"
#include "fuzz/scratch.h"
#include "fuzz/uz2_model.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

namespace fs = std::filesystem;
using lintara::FileResult;
using lintara::fuzz::Fail;
namespace uz2 = lintara::uz2;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string input = lintara::fuzz::ScratchFolder() + "/Hostile.ut2.uz2";
    static const std::string out = lintara::fuzz::ScratchFolder() + "/out";
    static const bool made = fs::create_directories(out);
    (void)made;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    lintara::fuzz::WriteWholeFile(input, bytes);

    uz2::FileRequest request;
    request.input = input;
    request.toFolder = out;
    request.direction = uz2::Direction::Decompress;
    request.threads = 2;
    const FileResult result = uz2::ProcessFile(request);
    using lintara::fuzz::Inflater;
    const std::optional<std::string> model = lintara::fuzz::Inflated(bytes, 0x7FFFFFFF, Inflater::Libdeflate);
    const std::optional<std::string> byZlib = lintara::fuzz::Inflated(bytes, 0x7FFFFFFF, Inflater::Zlib);
    if (byZlib && byZlib != model) Fail("a .uz2 inflates otherwise with zlib than with libdeflate");

    std::size_t left = 0;
    for (const auto& entry : fs::directory_iterator(out)) {
        (void)entry;
        ++left;
    }
    if (result.kind == FileResult::Kind::Written) {
        if (!model) Fail("a .uz2 that is not sound was written out");
        if (left != 1 || lintara::fuzz::ReadWholeFile(out + "/Hostile.ut2") != *model)
            Fail("what was written is not what the blocks hold");
        fs::remove(out + "/Hostile.ut2");
    } else {
        if (result.kind != FileResult::Kind::BadInput) Fail("a .uz2 failed for another reason than its bytes");
        if (model) Fail("a sound .uz2 was refused");
        if (left != 0) Fail("a failed .uz2 left a file behind");
    }
    return 0;
}
