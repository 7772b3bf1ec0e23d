// A .uz2 file, the input's bytes as they stand: the reader's compressed input must open exactly
// when its blocks are sound (each inflating to its size with libdeflate, and so each that zlib
// inflates), and then read as the package they hold reads from bytes in memory.
// Its memory stays that of one block, whatever the sizes claim.
#include "analysis/dependency_extractor.h"
#include "analysis/package_reader.h"
#include "analysis/uz2_input.h"
#include "fuzz/scratch.h"
#include "fuzz/uz2_model.h"
#include "platform/file_error.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace {

using lintara::fuzz::Fail;
using lintara::fuzz::Inflated;
using lintara::fuzz::Inflater;

// The input read as a .uz2: it opens exactly when its blocks are sound, and then reads as the
// package they hold reads from a file of its own.
void CheckAsCompressed(const std::string& path, std::string_view bytes) {
    std::string failure;
    std::string whyNot;
    std::unique_ptr<lintara::Uz2Input> input = lintara::Uz2Input::Open(path, &failure, &whyNot);
    constexpr std::size_t kModelLimit = 4 * 1024 * 1024;
    const std::optional<std::string> model = Inflated(bytes, kModelLimit, Inflater::Libdeflate);
    // What the game reads, the reader reads alike.
    const std::optional<std::string> byZlib = Inflated(bytes, kModelLimit, Inflater::Zlib);
    if (byZlib && byZlib != model) Fail("a .uz2 inflates otherwise with zlib than with libdeflate");
    if (!input) {
        if (whyNot.empty()) Fail("the input's file did not open as a .uz2");
        if (model) Fail("a sound .uz2 was refused");
        return;
    }
    if (!model) {
        if (input->Size() <= kModelLimit) Fail("a broken .uz2 was taken");
        return; // too large for the model: it only has to be survived
    }
    if (input->Size() != model->size()) Fail("the .uz2's size differs from its blocks'");
    lintara::DependencySet set, expected;
    lintara::BytesInput plain(*model);
    try {
        const lintara::ReadOutcome outcome = lintara::CollectDependencies(*input, set);
        if (outcome.kind != lintara::CollectDependencies(plain, expected).kind) Fail("the .uz2's outcome differs");
    } catch (const lintara::FileError& error) {
        if (error.operation() != lintara::FileError::Operation::Seek) Fail("a read failed in a sound .uz2");
        return;
    }
    if (set != expected) Fail("the .uz2's dependencies differ from those of the package it holds");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static lintara::fuzz::MemoryFile file;
    file.Replace(data, size);
    CheckAsCompressed(file.Path(), std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
