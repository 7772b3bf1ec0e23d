#include "install/package_check.h"

#include "analysis/package_file.h"
#include "install/listing/listing_store.h"
#include "platform/file_system.h"

#include <optional>
#include <set>

namespace lintara {

bool PackageReport::HasMissing() const {
    for (const DependencyRow& row : rows)
        if (row.IsMissing()) return true;
    return false;
}

namespace {

// What reading one package file gave besides its dependencies.
struct ReadResult {
    bool read = false; // it is a package (with or without imports): its dependencies are in the set
    std::optional<LoadProblem> error;   // why not, when not
    std::optional<LoadProblem> warning; // of a later engine generation, when read
    std::string path;                   // the file read
    std::string guid;                   // its GUID, when its header has one
};

ReadResult Read(const std::string& path, SpelledDependencies& dependencies, const CheckOptions& options) {
    ReadResult result;
    result.path = path;
    const ReadOutcome outcome = ReadDependencies(path, dependencies);
    if (!outcome.IsPackage()) {
        result.error = LoadProblem::NotRead(Describe(outcome));
        return result;
    }
    result.read = true;
    result.guid = GuidTextOf(outcome.header);
    if (IsLaterGeneration(outcome.header)) {
        result.read = !options.laterGenerationIsError;
        (options.laterGenerationIsError ? result.error : result.warning) =
            LoadProblem::LaterGeneration(outcome.header.FileVersion());
        if (!result.read) dependencies.clear();
    }
    return result;
}

// Reads the dependencies of a package that the lookup found: the files it gives, in turn, until
// one is a package. When none is, the error is why the first could not be read.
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
    return first;
}

// Gives the row the file found, its size and its GUID: from the reading that followed it when
// that read the file found, else from its header. A stock package whose GUID the stock set knows
// otherwise is modified.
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
    row.noGuid = row.guid.empty() && row.guidError.empty();
    if (!options.stock || row.guid.empty()) return;
    // The file it stands for: the found one, or for a cached package the one cache.ini names.
    const std::string fileName = location.kind == PackageLocation::Kind::Cache
                                     ? location.cachedAs
                                     : location.path.substr(location.path.find_last_of("/\\") + 1);
    if (const std::optional<std::string> stockGuid = options.stock->ModifiedFrom(fileName, row.guid)) {
        row.modified = true;
        row.stockGuid = *stockGuid;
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
    if (own.warning) report.warnings.push_back(CheckIssue::OfPackage(*own.warning));
    if (!own.read) {
        report.errors.push_back(CheckIssue::OfPackage(*own.error));
        return report;
    }
    report.guid = own.guid;
    report.read = true;

    report.rows.reserve(dependencies.size());
    // The names that have a row, when following dependencies.
    std::set<std::string> seen;
    for (const auto& [name, spelled] : dependencies) {
        if (options.recursive) seen.insert(name);
        report.rows.push_back(RowOf(name, spelled, {}));
    }
    // The rows grow while they are walked: each followed package appends the names it brings in.
    for (std::size_t i = 0; i < report.rows.size(); ++i) {
        const std::string name = report.rows[i].name;
        const std::string spelled = report.rows[i].spelled;
        const PackageLocation location = lookup.Locate(name);
        report.rows[i].kind = location.kind;
        if (location.kind == PackageLocation::Kind::SearchFolder)
            report.rows[i].folder = lookup.FolderName(location.folder);
        if (options.stock) report.rows[i].stock = options.stock->IsStock(name);
        std::optional<ReadResult> followed;
        if (options.recursive && !location.IsMissing()) {
            followed = ReadFound(name, location, lookup, dependencies, options);
            if (followed->warning)
                report.warnings.push_back(CheckIssue::OfDependency(*followed->warning, spelled, location.path));
            if (!followed->read) {
                report.errors.push_back(CheckIssue::OfDependency(*followed->error, spelled, location.path));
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
