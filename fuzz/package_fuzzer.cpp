// The package reader and the dependency extraction, on the input's bytes read as a package, and on
// a file that holds them compressed for a redirect server (.uz2), in stored blocks.
//
// Besides surviving the input, the reader must read exactly what the plain model of the package
// format (the unit tests' ModelRead) reads from the same bytes, fail only where the format says
// it fails, and the dependency set must be the lower-cased package imports of what was read. The
// .uz2 must give what the plain package gives.
#include "analysis/dependency_extractor.h"
#include "analysis/package_reader.h"
#include "analysis/uz2_input.h"
#include "fuzz/scratch.h"
#include "platform/code_page.h"
#include "platform/file_error.h"
#include "tests/support/test_support.h"

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

namespace {

using lintara::fuzz::Fail;
using lintara::fuzz::HeaderField;

// Whether the format sends the reader to an offset that cannot be sought to: a package with
// both tables and a name or import offset of 0x80000000 or more.
bool MustRefuseASeek(const std::uint8_t* data, std::size_t size) {
    if (size < lintara::kPackageHeaderSize || HeaderField(data, 0) != lintara::kPackageTag) return false;
    if (HeaderField(data, 3) == 0 || HeaderField(data, 7) == 0) return false;
    return HeaderField(data, 4) >= 0x80000000u || HeaderField(data, 8) >= 0x80000000u;
}

// The reader against the model, and the set against what the reader handed on: every name of the
// set is a lower-cased top-level package import of the names that were read, and every such
// import is in the set.
void CheckAgainstTheModel(std::string_view bytes, const lintara::DependencySet& set) {
    using lintara::fixtures::ReadLog;
    const ReadLog read = lintara::fixtures::ReadFromBytes(bytes);
    const ReadLog model = lintara::fixtures::ModelRead(bytes);
    if (read.kind != model.kind) Fail("the outcome differs from the model's");
    if (read.calls != model.calls) Fail("the import entries differ from the model's");
    if (read.nameCount != model.nameCount) Fail("the name count differs from the model's");
    if (read.namesInFile != model.namesInFile) Fail("the names kept differ from the model's");
    if (read.names != model.names) Fail("the names differ from the model's");

    // The log holds every name when there are few enough; otherwise the set is made by another read.
    lintara::DependencySet expected;
    const auto expect = [&](const lintara::ImportEntry& entry, const lintara::NameTable& names) {
        if (!lintara::IsTopLevelPackageImport(entry, names)) return;
        std::string name(names.Text(static_cast<std::uint32_t>(entry.objectName)));
        lintara::LowerCaseAnsi(name);
        expected.insert(name);
    };
    if (read.namesInFile <= ReadLog::kNamesKept) {
        lintara::NameTable names(read.nameCount); // the names after those logged are all empty
        for (const std::string& text : read.names) names.Append(text, 0);
        for (const auto& call : read.calls) expect(call.entry, names);
    } else {
        lintara::BytesInput input(bytes);
        lintara::ReadPackage(input, [&](const lintara::ImportEntry& entry, std::uint32_t, const lintara::NameTable& names) {
            expect(entry, names);
        });
    }
    if (set != expected) Fail("the dependency set is not the package imports read");
    for (const std::string& name : set) {
        if (name.empty() || name.find('\0') != std::string::npos) Fail("an empty name or a zero byte in the set");
        std::string lower = name;
        lintara::LowerCaseAnsi(lower);
        if (lower != name) Fail("a name of the set is not lower-cased");
    }
}

// The bytes as a .uz2 holds them, cheaply: blocks of `blockSize` bytes, each a zlib stream of one
// stored (uncompressed) deflate block.
std::string StoredUz2(std::string_view bytes, std::size_t blockSize) {
    std::string file;
    for (std::size_t at = 0; at < bytes.size(); at += blockSize) {
        const std::string_view block = bytes.substr(at, blockSize);
        const auto length = static_cast<std::uint32_t>(block.size());
        const uLong adler = ::adler32(::adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(block.data()), length);
        std::string stream = "\x78\x01\x01";
        for (const std::uint32_t field : {length, ~length & 0xFFFF}) {
            stream += static_cast<char>(field & 0xFF);
            stream += static_cast<char>(field >> 8 & 0xFF);
        }
        stream += block;
        for (int shift = 24; shift >= 0; shift -= 8) stream += static_cast<char>(adler >> shift & 0xFF);
        for (const std::uint32_t field : {static_cast<std::uint32_t>(stream.size()), length})
            for (int shift = 0; shift < 32; shift += 8) file += static_cast<char>(field >> shift & 0xFF);
        file += stream;
    }
    return file;
}

// The input compressed into a .uz2 reads as the input itself: the same outcome and set, or the
// same refused seek.
void CheckAsCompressed(std::string_view bytes, const lintara::DependencySet& plainSet, bool plainSeekRefused) {
    // Every other input, by its last byte: the .uz2 target fuzzes the compressed files themselves.
    if (!bytes.empty() && (bytes.back() & 1)) return;
    static lintara::fuzz::MemoryFile file;
    // Blocks of a size the input chooses (1 KiB to 32 KiB), so that the tables fall across their edges.
    const std::size_t blockSize = std::size_t{1024} << (bytes.empty() ? 5 : static_cast<unsigned char>(bytes.back()) / 2 % 6);
    const std::string packed = StoredUz2(bytes, blockSize);
    file.Replace(reinterpret_cast<const std::uint8_t*>(packed.data()), packed.size());
    std::string failure, whyNot;
    const std::unique_ptr<lintara::Uz2Input> input = lintara::Uz2Input::Open(file.Path(), &failure, &whyNot);
    if (!input) Fail("a sound .uz2 was refused");
    if (input->Size() != bytes.size()) Fail("the .uz2's size differs from its blocks'");
    lintara::DependencySet set;
    lintara::BytesInput plain(bytes);
    lintara::DependencySet unused;
    try {
        const lintara::ReadOutcome outcome = lintara::CollectDependencies(*input, set);
        if (plainSeekRefused) Fail("the .uz2 read on where the plain package refused a seek");
        if (outcome.kind != lintara::CollectDependencies(plain, unused).kind) Fail("the .uz2's outcome differs");
    } catch (const lintara::FileError& error) {
        if (error.operation() != lintara::FileError::Operation::Seek || !plainSeekRefused) Fail("a read failed in a sound .uz2");
        return;
    }
    if (set != plainSet) Fail("the .uz2's dependencies differ from those of the package it holds");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    lintara::DependencySet set{"left from before"};
    try {
        lintara::BytesInput input(bytes);
        const lintara::ReadOutcome outcome = lintara::CollectDependencies(input, set);
        if (MustRefuseASeek(data, size)) Fail("an offset of 0x80000000 or more was sought to");
        if (outcome.kind == lintara::ReadOutcome::Kind::CannotOpen) Fail("bytes in memory did not open");
    } catch (const lintara::FileError& error) {
        if (error.operation() != lintara::FileError::Operation::Seek || !MustRefuseASeek(data, size))
            Fail("a file error where the format reads on");
        if (!set.empty()) Fail("a refused seek left names in the set");
        CheckAsCompressed(bytes, set, true);
        return 0;
    }
    CheckAgainstTheModel(bytes, set);
    CheckAsCompressed(bytes, set, false);
    return 0;
}
