#include "cli/package_check.h"

#include "analysis/dependency_extractor.h"
#include "cli/uz2_input.h"
#include "platform/code_page.h"
#include "platform/file_error.h"

#include <new>
#include <set>

namespace lintara::cli {

bool PackageReport::HasMissing() const {
    for (const DependencyRow& row : rows)
        if (row.status == kMissing) return true;
    return false;
}

namespace {

ReadOutcome Collect(const std::string& path, DependencySet& dependencies, std::string& whyNot) {
    if (!IsCompressedPackagePath(path)) return CollectDependencies(path, dependencies);
    dependencies.clear();
    ReadOutcome outcome;
    const std::unique_ptr<Uz2Input> input = Uz2Input::Open(path, &outcome.openFailure, &whyNot);
    if (input) return CollectDependencies(*input, dependencies);
    if (whyNot.empty()) outcome.kind = ReadOutcome::Kind::CannotOpen;
    return outcome;
}

} // namespace

ReadResult ReadDependencies(const std::string& path, DependencySet& dependencies, bool asGame) {
    ReadResult result;
    try {
        std::string whyNot;
        const ReadOutcome outcome = Collect(path, dependencies, whyNot);
        if (!whyNot.empty()) {
            result.error = "bad compressed package: " + whyNot;
        } else if (!outcome.IsPackage()) {
            result.error = Describe(outcome);
        } else {
            const std::uint32_t version = outcome.version & 0xFFFF;
            result.read = true;
            if (version >= kFirstLaterGenerationVersion) {
                const std::string text = "version " + std::to_string(version) + " is of a later engine generation";
                result.read = !asGame;
                (asGame ? result.error : result.warning) = text;
            }
        }
    } catch (const FileError& error) {
        result.error = error.what();
    } catch (const std::bad_alloc&) {
        result.error = "out of memory while reading";
    }
    if (!result.read) dependencies.clear();
    return result;
}

ReadResult ReadInstalledDependencies(const std::string& installDir, const std::string& name,
                                     const PackageLocation& location, PackageLocator& locator,
                                     DependencySet& dependencies) {
    ReadResult first = ReadDependencies(location.path, dependencies);
    if (first.read) return first;
    for (const std::string& path : locator.FilesLike(installDir, name, location)) {
        if (path == location.path) continue;
        ReadResult other = ReadDependencies(path, dependencies);
        if (other.read) return other;
    }
    first.error = location.path + ": " + first.error;
    return first;
}

PackageReport CheckPackage(const std::string& path, const std::string& installDir, bool recursive,
                           PackageLocator& locator, GameLookup* game) {
    PackageReport report;
    report.path = path;

    DependencySet dependencies;
    const ReadResult own = ReadDependencies(path, dependencies, game != nullptr);
    if (!own.warning.empty()) report.warnings.push_back(own.warning);
    if (!own.read) {
        report.errors.push_back(own.error);
        return report;
    }
    report.read = true;

    if (game) {
        game->Revalidate();
    } else {
        locator.Revalidate();
    }
    std::set<std::string> seen;
    for (const std::string& name : dependencies) {
        seen.insert(name);
        report.rows.push_back({name, {}, {}});
    }
    // The rows grow while they are walked: each followed package appends the names it brings in.
    for (std::size_t i = 0; i < report.rows.size(); ++i) {
        const std::string name = report.rows[i].name;
        const PackageLocation location = game ? game->Find(name) : locator.Find(installDir, name);
        report.rows[i].status = location.status;
        if (!recursive || location.IsMissing()) continue;
        ReadResult followed;
        if (game) {
            followed = ReadDependencies(location.path, dependencies, true);
            if (!followed.read) followed.error = location.path + ": " + followed.error;
        } else {
            followed = ReadInstalledDependencies(installDir, name, location, locator, dependencies);
        }
        if (!followed.warning.empty()) report.warnings.push_back(AnsiToUtf8(name) + " (" + location.path + "): " + followed.warning);
        if (!followed.read) {
            report.errors.push_back("cannot follow " + AnsiToUtf8(name) + ": " + followed.error);
            continue;
        }
        for (const std::string& needed : dependencies)
            if (seen.insert(needed).second) report.rows.push_back({needed, {}, name});
    }
    return report;
}

} // namespace lintara::cli
