#pragma once

#include "install/package_check.h"
#include "install/package_lookup.h"

#include <string>

namespace lintara::fixtures {

// Where a package lies, in the word that the checker's status column and the dialog's list show:
// the search folder's name, "Cache" or "Missing". The tests state what they expect in it.
inline std::string StatusWord(const PackageLocation& location, const PackageLookup& lookup) {
    switch (location.kind) {
    case PackageLocation::Kind::SearchFolder: return lookup.FolderName(location.folder);
    case PackageLocation::Kind::Cache: return "Cache";
    case PackageLocation::Kind::Missing: return "Missing";
    }
    return {};
}

inline std::string StatusWord(const DependencyRow& row) {
    switch (row.kind) {
    case PackageLocation::Kind::SearchFolder: return row.folder;
    case PackageLocation::Kind::Cache: return "Cache";
    case PackageLocation::Kind::Missing: return "Missing";
    }
    return {};
}

// Makes the row's place the one that the word names.
inline void SetStatus(DependencyRow& row, const std::string& word) {
    row.kind = word == "Missing" ? PackageLocation::Kind::Missing
               : word == "Cache" ? PackageLocation::Kind::Cache
                                 : PackageLocation::Kind::SearchFolder;
    row.folder = row.kind == PackageLocation::Kind::SearchFolder ? word : std::string();
}

} // namespace lintara::fixtures
