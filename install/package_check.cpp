#include "install/package_check.h"

#include "analysis/package_file.h"
#include "install/listing/listing_store.h"
#include "platform/code_page.h"
#include "platform/file_system.h"

#include <optional>
#include <set>

namespace lintara {

bool PackageReport::HasMissing() const {
    for (const DependencyRow& row : rows)
        if (row.IsMissing()) return true;
    return false;
}

std::string LaterGeneration(const PackageHeader& header) {
    if (header.FileVersion() < kFirstLaterGenerationVersion) return {};
    return "version " + std::to_string(header.FileVersion()) + " is of a later engine generation";
}

namespace {

// What reading one package file gave besides its dependencies.
struct ReadResult {
    bool read = false;   // it is a package (with or without imports): its dependencies are in the set
    std::string error;   // why not, when not
    std::string warning; // e.g. of a later engine generation, when read
    std::string path;    // the file read
    std::string guid;    // its GUID, when its header has one
};

ReadResult Read(const std::string& path, SpelledDependencies& dependencies, const CheckOptions& options) {
    ReadResult result;
    result.path = path;
    const ReadOutcome outcome = ReadDependencies(path, dependencies);
    if (!outcome.IsPackage()) {
        result.error = Describe(outcome);
        return result;
    }
    result.read = true;
    result.guid = GuidTextOf(outcome.header);
    if (std::string text = LaterGeneration(outcome.header); !text.empty()) {
        result.read = !options.laterGenerationIsError;
        (options.laterGenerationIsError ? result.error : result.warning) = text;
        if (!result.read) dependencies.clear();
    }
    return result;
}

// Reads the dependencies of a package that the lookup found: the files it gives, in turn, until
// one is a package. When none is, the error names the file found and why it could not be read.
ReadResult ReadFound(const std::string& name, const PackageLocation& location, PackageLookup& lookup,
                     SpelledDependencies& dependencies, const CheckOptions& options) {
    ReadResult first;
    bool tried = false;
    for (const std::string& path : lookup.FilesFor(name, location)) {
        ReadResult result = Read(path, dependencies, options);
        if (result.read) return result;
        if (!tried) first = std::move(result);
        tried = true;
    }
    if (!tried) first = Read(location.path, dependencies, options);
    first.error = location.path + ": " + first.error;
    return first;
}

// Gives the row the file found, its size and its GUID: from the reading that followed it when
// that read the file found, else from its header. A stock package whose GUID the stock set knows
// otherwise gets a warning.
void Identify(DependencyRow& row, const PackageLocation& location, const std::optional<ReadResult>& followed,
              const CheckOptions& options) {
    row.file = location.relative;
    row.path = location.path;
    row.cachedAs = location.cachedAs;
    if (const std::optional<FileStamp> stamp = StampOfFile(location.path)) row.size = stamp->size;
    if (followed && followed->read && followed->path == location.path) {
        row.guid = followed->guid;
    } else {
        const ReadOutcome header = ReadHeaderOf(location.path);
        if (header.IsPackage()) {
            row.guid = GuidTextOf(header.header);
        } else {
            row.guidError = Describe(header);
        }
    }
    if (row.guid.empty() && row.guidError.empty()) row.guidError = "its version has no GUID";
    if (!options.stock || row.guid.empty()) return;
    // The file it stands for: the found one, or for a cached package the one cache.ini names.
    const std::string fileName = location.cachedAs.empty() ? location.path.substr(location.path.find_last_of("/\\") + 1)
                                                           : location.cachedAs;
    if (const std::optional<std::string> stockGuid = options.stock->ModifiedFrom(fileName, row.guid)) {
        row.modified = true;
        row.warning = "modified stock package: " + location.relative + " has the GUID " + row.guid + ", not the stock " +
                      *stockGuid + "; players who have it cannot join servers that have the stock one";
    }
}

DependencyRow RowOf(const std::string& name, const std::string& spelled, const std::string& neededBy) {
    DependencyRow row;
    row.name = name;
    row.spelled = spelled;
    row.neededBy = neededBy;
    return row;
}

} // namespace

PackageReport CheckPackage(const std::string& path, PackageLookup& lookup, const CheckOptions& options) {
    PackageReport report;
    report.path = path;

    SpelledDependencies dependencies;
    const ReadResult own = Read(path, dependencies, options);
    if (!own.warning.empty()) report.warnings.push_back(own.warning);
    if (!own.read) {
        report.errors.push_back(own.error);
        return report;
    }
    report.guid = own.guid;
    std::string whyNot;
    if (!lookup.Revalidate(&whyNot)) {
        report.errors.push_back(whyNot);
        return report;
    }
    report.read = true;

    std::set<std::string> seen;
    for (const auto& [name, spelled] : dependencies) {
        seen.insert(name);
        report.rows.push_back(RowOf(name, spelled, {}));
    }
    // The rows grow while they are walked: each followed package appends the names it brings in.
    for (std::size_t i = 0; i < report.rows.size(); ++i) {
        const std::string name = report.rows[i].name;
        const std::string spelled = report.rows[i].spelled;
        const PackageLocation location = lookup.Locate(name);
        report.rows[i].status = location.status;
        if (options.stock) report.rows[i].stock = options.stock->IsStock(name);
        std::optional<ReadResult> followed;
        if (options.recursive && !location.IsMissing()) {
            followed = ReadFound(name, location, lookup, dependencies, options);
            if (!followed->warning.empty())
                report.warnings.push_back(AnsiToUtf8(spelled) + " (" + location.path + "): " + followed->warning);
            if (!followed->read) {
                report.errors.push_back("cannot follow " + AnsiToUtf8(spelled) + ": " + followed->error);
            } else {
                report.rows[i].followed = true;
                report.rows[i].imports.clear();
                for (const auto& [needed, neededSpelled] : dependencies) {
                    report.rows[i].imports.push_back(needed);
                    if (seen.insert(needed).second) report.rows.push_back(RowOf(needed, neededSpelled, spelled));
                }
            }
        }
        if (options.identify && !location.IsMissing()) Identify(report.rows[i], location, followed, options);
    }
    return report;
}

std::vector<std::pair<std::string, std::string>> UnreadableFolders(const PackageLookup& lookup, ListingStore& store) {
    std::vector<std::pair<std::string, std::string>> unreadable;
    for (const std::string& folder : lookup.SearchedFolders()) {
        const FolderState state = store.Probe(folder);
        if (state.kind == FolderState::Kind::Unreadable) unreadable.emplace_back(folder, state.reason);
    }
    return unreadable;
}

} // namespace lintara
