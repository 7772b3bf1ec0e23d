/*
 * Reads a package file's dependencies or header by its path. WithInput opens the path as a
 * PackageInput: an Uz2Input when the unpacked package is asked for and the name ends in ".uz2",
 * otherwise the file's bytes as they are. It then runs the given reader on that input and turns
 * open failures, file errors and exhausted memory into a ReadOutcome instead of exceptions. The
 * dependency readers empty the set first, and again when the outcome is no package.
 */
#include "analysis/package_file.h"

#include "analysis/dependency_extractor.h"
#include "analysis/uz2_input.h"
#include "platform/file_error.h"

#include <memory>
#include <new>
#include <optional>

namespace lintara {

bool IsCompressedPackagePath(std::string_view path) {
    if (path.size() < 4) return false;
    const std::string_view end = path.substr(path.size() - 4);
    // OR-ing 0x20 lowers an ASCII capital, so ".UZ2" and ".uz2" both match, while the '.' and the
    // '2' must match exactly.
    return end[0] == '.' && (end[1] | 0x20) == 'u' && (end[2] | 0x20) == 'z' && end[3] == '2';
}

namespace {

// Opens the file as the input of the package it holds and hands that to `read`; an input that
// cannot be had gives the outcome that says why. Nothing is thrown.
template <typename Read>
ReadOutcome WithInput(const std::string& path, Compressed compressed, Read&& read) {
    ReadOutcome outcome;
    try {
        std::string whyNot;
        std::unique_ptr<PackageInput> input;
        if (compressed == Compressed::Unpacked && IsCompressedPackagePath(path)) {
            input = Uz2Input::Open(path, &outcome.message, &whyNot);
        } else if (std::optional<ReadOnlyFile> file = ReadOnlyFile::Open(path, &outcome.message)) {
            input = std::make_unique<FileInput>(std::move(*file));
        }
        if (input) return read(*input);
        // A reason given by Uz2Input makes the outcome BadCompressed and replaces the message.
        outcome.kind = whyNot.empty() ? ReadOutcome::Kind::CannotOpen : ReadOutcome::Kind::BadCompressed;
        if (!whyNot.empty()) outcome.message = whyNot;
    } catch (const FileError& error) {
        // A failed seek is told apart from every other file error.
        outcome.kind = error.operation() == FileError::Operation::Seek ? ReadOutcome::Kind::SeekFailed
                                                                        : ReadOutcome::Kind::ReadFailed;
        outcome.message = error.osMessage();
    } catch (const std::bad_alloc&) {
        outcome.kind = ReadOutcome::Kind::OutOfMemory;
        outcome.message.clear();
    }
    return outcome;
}

} // namespace

ReadOutcome ReadDependencies(const std::string& path, DependencySet& dependencies, Compressed compressed) {
    dependencies.clear();
    const ReadOutcome outcome =
        WithInput(path, compressed, [&](PackageInput& input) { return CollectDependencies(input, dependencies); });
    // Names inserted before a failure are dropped, so only a package outcome leaves names in the
    // set.
    if (!outcome.IsPackage()) dependencies.clear();
    return outcome;
}

ReadOutcome ReadDependencies(const std::string& path, SpelledDependencies& dependencies) {
    dependencies.clear();
    const auto collect = [&](PackageInput& input) { return CollectDependencies(input, dependencies); };
    const ReadOutcome outcome = WithInput(path, Compressed::Unpacked, collect);
    if (!outcome.IsPackage()) dependencies.clear();
    return outcome;
}

ReadOutcome ReadHeaderOf(const std::string& path) {
    return WithInput(path, Compressed::Unpacked, [](PackageInput& input) {
        // The header, the GUID and the generations lie in the first few kilobytes.
        ByteCursor cursor(input, 4096);
        return ReadPackageHeader(cursor);
    });
}

} // namespace lintara
