// The package reader and the dependency extraction, on the input's bytes read as a package, and on
// a file that holds them read as a package compressed for a redirect server (.uz2).
//
// Besides surviving the input, the reader must read exactly what the plain model of the package
// format (the unit tests' ModelRead) reads from the same bytes, fail only where the format says
// it fails, and the dependency set must be the lower-cased package imports of what was read. A
// .uz2 must give what its blocks, inflated by zlib one by one, give as a plain package.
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

std::uint32_t HeaderField(const std::uint8_t* data, int index) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | data[4 * index + i];
    return value;
}

// Whether the format sends the reader to an offset that cannot be sought to: a package with
// both tables and a name or import offset of 0x80000000 or more.
bool MustRefuseASeek(const std::uint8_t* data, std::size_t size) {
    if (size < lintara::kPackageHeaderSize || HeaderField(data, 0) != lintara::kPackageTag) return false;
    if (HeaderField(data, 3) == 0 || HeaderField(data, 7) == 0) return false;
    return HeaderField(data, 4) >= 0x80000000u || HeaderField(data, 8) >= 0x80000000u;
}

void CheckAgainstTheModel(std::string_view bytes) {
    using lintara::fixtures::ReadLog;
    const ReadLog read = lintara::fixtures::ReadFromBytes(bytes);
    const ReadLog model = lintara::fixtures::ModelRead(bytes);
    if (read.kind != model.kind) Fail("the outcome differs from the model's");
    if (read.calls != model.calls) Fail("the import entries differ from the model's");
    if (read.nameCount != model.nameCount) Fail("the name count differs from the model's");
    if (read.names != model.names) Fail("the names differ from the model's");
}

// Every name of the set is a lower-cased top-level package import of the names that were read,
// and every such import is in the set.
void CheckTheSet(std::string_view bytes, const lintara::DependencySet& set) {
    lintara::DependencySet expected;
    lintara::BytesInput input(bytes);
    lintara::ReadPackage(input, [&](const lintara::ImportEntry& entry, std::uint32_t, const lintara::NameTable& names) {
        if (!lintara::IsTopLevelPackageImport(entry, names)) return;
        std::string name(names.Text(static_cast<std::uint32_t>(entry.objectName)));
        lintara::LowerCaseAnsi(name);
        expected.insert(name);
    });
    if (set != expected) Fail("the dependency set is not the package imports read");
    for (const std::string& name : set) {
        if (name.empty() || name.find('\0') != std::string::npos) Fail("an empty name or a zero byte in the set");
        std::string lower = name;
        lintara::LowerCaseAnsi(lower);
        if (lower != name) Fail("a name of the set is not lower-cased");
    }
}

// The package that a .uz2 holds, by the plain rules: its blocks inflated one after the other.
// Empty when a block is cut off, over the limits or does not inflate to its size, or when the
// package would be larger than `limit`.
std::optional<std::string> Inflated(std::string_view file, std::size_t limit) {
    std::string package;
    std::size_t at = 0;
    while (at < file.size()) {
        if (file.size() - at < 8) return std::nullopt;
        const auto* p = reinterpret_cast<const std::uint8_t*>(file.data() + at);
        const std::uint32_t compressed = HeaderField(p, 0), uncompressed = HeaderField(p, 1);
        if (compressed > 33096 || uncompressed > 32768 || file.size() - at - 8 < compressed) return std::nullopt;
        if (package.size() + uncompressed > limit) return std::nullopt;
        std::string block(uncompressed + 1, '\0');
        uLongf size = static_cast<uLongf>(block.size());
        if (::uncompress(reinterpret_cast<Bytef*>(block.data()), &size, p + 8, compressed) != Z_OK || size != uncompressed)
            return std::nullopt;
        package.append(block, 0, uncompressed);
        at += 8 + compressed;
    }
    return package;
}

// The input read as a .uz2: it opens exactly when its blocks are sound, and then reads as the
// package they hold reads from a file of its own.
void CheckAsCompressed(const std::string& path, std::string_view bytes) {
    std::string failure;
    std::string whyNot;
    std::unique_ptr<lintara::Uz2Input> input = lintara::Uz2Input::Open(path, &failure, &whyNot);
    constexpr std::size_t kModelLimit = 4 * 1024 * 1024;
    const std::optional<std::string> model = Inflated(bytes, kModelLimit);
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
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    CheckAsCompressed(file.Path(), bytes);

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
        return 0;
    }
    CheckTheSet(bytes, set);
    CheckAgainstTheModel(bytes);
    return 0;
}
