#include "analysis/package_file.h"

#include "analysis/dependency_extractor.h"
#include "analysis/uz2_input.h"
#include "platform/file_error.h"

#include <new>

namespace lintara {

bool IsCompressedPackagePath(std::string_view path) {
    if (path.size() < 4) return false;
    const std::string_view end = path.substr(path.size() - 4);
    return end[0] == '.' && (end[1] | 0x20) == 'u' && (end[2] | 0x20) == 'z' && end[3] == '2';
}

namespace {

ReadOutcome Collect(const std::string& path, DependencySet& dependencies) {
    if (!IsCompressedPackagePath(path)) return CollectDependencies(path, dependencies);
    dependencies.clear();
    ReadOutcome outcome;
    std::string whyNot;
    const std::unique_ptr<Uz2Input> input = Uz2Input::Open(path, &outcome.message, &whyNot);
    if (input) return CollectDependencies(*input, dependencies);
    outcome.kind = whyNot.empty() ? ReadOutcome::Kind::CannotOpen : ReadOutcome::Kind::BadCompressed;
    if (!whyNot.empty()) outcome.message = whyNot;
    return outcome;
}

} // namespace

ReadOutcome ReadDependencies(const std::string& path, DependencySet& dependencies) {
    ReadOutcome outcome;
    try {
        outcome = Collect(path, dependencies);
    } catch (const FileError& error) {
        outcome.kind = ReadOutcome::Kind::Failed;
        outcome.message = error.what();
    } catch (const std::bad_alloc&) {
        outcome.kind = ReadOutcome::Kind::Failed;
        outcome.message = "out of memory while reading";
    }
    if (!outcome.IsPackage()) dependencies.clear();
    return outcome;
}

} // namespace lintara
