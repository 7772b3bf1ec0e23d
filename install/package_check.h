#pragma once

#include "analysis/package_format.h"
#include "install/listing/listing_store.h"
#include "install/package_lookup.h"
#include "install/stock_set.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace lintara {

// One dependency of a checked package and where the installation holds it.
struct DependencyRow {
    std::string name;     // lower-cased, in the ANSI code page, as the set holds it
    std::string spelled;  // the name as the package that first imports it spells it (ANSI): what is shown
    std::string status;   // where the lookup found it, or "Missing"
    std::string neededBy; // when following dependencies: the dependency that first needed it, as its
                          // row spells it; empty for the checked package's own dependencies
    bool stock = false;   // whether every player's installation holds it (with a stock set)
    // With identify: the file found, relative to the install directory (PackageLocation::
    // relative), its size and its GUID as its header gives it, or why that could not be read; for
    // a package only the cache holds, the file cache.ini names.
    std::string file;
    std::string path; // the same file as the platform's file functions take it
    std::uint64_t size = 0;
    std::string guid;
    std::string guidError;
    std::string cachedAs;
    // What the game may hold against it, such as a stock package whose GUID is not the stock one.
    std::string warning;
    bool modified = false; // with identify and a stock set: its name is stock, its GUID another
    // When following dependencies: whether its file was read, and then the packages it imports
    // (lower-cased, in the ANSI code page, in byte order, each once), every one a row of the
    // closure. The rows' neededBy give each name's first importer; these give every import.
    bool followed = false;
    std::vector<std::string> imports;

    bool IsMissing() const;
};

inline bool DependencyRow::IsMissing() const { return status == kMissing; }

// The result of checking one package.
struct PackageReport {
    std::string path;  // as given
    bool read = false; // whether the package itself could be read; without it there are no rows
    std::string guid;  // the package's own GUID, when its header has one
    std::vector<DependencyRow> rows;
    // Why the package, or when following a dependency file, could not be read: UTF-8 texts such
    // as "not a package: wrong tag", without the package's path. Empty when all could be read.
    std::vector<std::string> errors;
    // What was read but may not be what the game reads, such as "version 868 is of a later engine
    // generation"; for a dependency file, after its name and path.
    std::vector<std::string> warnings;

    bool HasMissing() const;
};

// From this version on (low 16 bits) a package is of a later engine generation, whose tables are
// laid out otherwise: the game cannot load it.
inline constexpr std::uint32_t kFirstLaterGenerationVersion = 178;

// "version N is of a later engine generation" for a package of such a version; empty otherwise.
std::string LaterGeneration(const PackageHeader& header);

struct CheckOptions {
    // Also read each dependency that the installation holds and check its dependencies in turn.
    bool recursive = false;
    // A package of a later engine generation cannot be checked (as the game cannot load it);
    // otherwise it is read as the format reads it, with a warning.
    bool laterGenerationIsError = false;
    // The stock packages, which each row is told against; none: no row is stock.
    const StockSet* stock = nullptr;
    // Each found file's GUID is read (from the reading that follows it, or from its header), and
    // a stock package whose GUID differs from the stock one gets a warning.
    bool identify = false;
};

// Reads the package (plain or .uz2), finds each of its dependencies with the lookup and, when
// following them, reads each one the installation holds and checks its dependencies in turn,
// breadth first: each name appears once, with the dependency that first needed it, spelled as that
// one (or the package itself) spells it. A followed
// package is read from the files the lookup gives for it, in turn, until one is a package. Read
// failures are recorded, never thrown. The check is a new round of the lookup: it sees the folders
// as they are when it starts.
PackageReport CheckPackage(const std::string& path, PackageLookup& lookup, const CheckOptions& options);

// The folders that the lookup searches that are there but cannot be read, each with the system's
// reason: a check would find every package in them missing.
std::vector<std::pair<std::string, std::string>> UnreadableFolders(const PackageLookup& lookup, ListingStore& store);

} // namespace lintara
