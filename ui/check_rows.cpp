#include "ui/check_rows.h"

#include "analysis/package_file.h"
#include "platform/file_error.h"

#include <new>

namespace lintara {

namespace {

// A failed seek or read, or exhausted memory, leaves the check as the reader's error, for the
// dialog to report as it reports every error that escapes a command.
void PassOnFailure(const ReadOutcome& outcome) {
    switch (outcome.kind) {
    case ReadOutcome::Kind::SeekFailed: throw FileError(FileError::Operation::Seek, outcome.message);
    case ReadOutcome::Kind::ReadFailed: throw FileError(FileError::Operation::Read, outcome.message);
    case ReadOutcome::Kind::OutOfMemory: throw std::bad_alloc();
    default: return;
    }
}

// The word the list shows for where a package lies.
std::string StatusWord(const PackageLocation& location, const PackageLookup& lookup) {
    switch (location.kind) {
    case PackageLocation::Kind::SearchFolder: return lookup.FolderName(location.folder);
    case PackageLocation::Kind::Cache: return "Cache";
    case PackageLocation::Kind::Missing: return "Missing";
    }
    return {};
}

} // namespace

std::vector<CheckRow> CheckRows(const std::string& fileName, PackageLookup& lookup, bool missingOnly) {
    lookup.Revalidate();
    DependencySet dependencies;
    // The dialog reads the file it is given as it is: a .uz2 is no package to it.
    PassOnFailure(ReadDependencies(fileName, dependencies, Compressed::AsItIs));

    std::vector<CheckRow> rows;
    int position = 0;
    for (const std::string& name : dependencies) {
        const PackageLocation location = lookup.Locate(name);
        if (!missingOnly || location.IsMissing()) rows.push_back({name, StatusWord(location, lookup), position});
        ++position;
    }
    return rows;
}

} // namespace lintara
