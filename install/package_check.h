#pragma once

#include "install/listing/listing_store.h"
#include "install/load_problem.h"
#include "install/package_lookup.h"
#include "install/stock_set.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace lintara {

// One dependency of a checked package and where the installation holds it.
struct DependencyRow {
    std::string name;    // lower-cased, in the ANSI code page, as the set holds it
    std::string spelled; // the name as the package that first imports it spells it (ANSI): what is shown
    // Where the lookup found it; in a search folder, that folder as the lookup names it.
    PackageLocation::Kind kind = PackageLocation::Kind::Missing;
    std::string folder;
    std::string neededBy; // when following dependencies: the dependency that first needed it, as its
                          // row spells it; empty for the checked package's own dependencies
    bool stock = false;   // whether every player's installation holds it (with a stock set)
    // With identify: the file found, relative to the install directory (PackageLocation::
    // relative), its size and its GUID as its header gives it, or why that could not be read (the
    // reader's Describe) or that its version has none; for a package only the cache holds, the
    // file cache.ini names.
    std::string file;
    std::string path; // the same file as the platform's file functions take it
    std::uint64_t size = 0;
    std::string guid;
    std::string guidError;
    bool noGuid = false;
    std::string cachedAs;
    // With identify and a stock set: its name is stock, its GUID another, the stock file's
    // `stockGuid`. Players who have it cannot join servers that have the stock one.
    bool modified = false;
    std::string stockGuid;
    // When following dependencies: whether its file was read, and then the packages it imports
    // (lower-cased, in the ANSI code page, in byte order, each once), every one a row of the
    // closure. The rows' neededBy give each name's first importer; these give every import.
    bool followed = false;
    std::vector<std::string> imports;

    bool IsMissing() const;
};

inline bool DependencyRow::IsMissing() const { return kind == PackageLocation::Kind::Missing; }

// What kept a check, or a part of it, from being done; or, among the warnings, a file that was
// read otherwise than the game reads it.
struct CheckIssue {
    enum class Kind {
        Package,     // the package given: `problem`
        Dependency,  // a dependency followed: `problem`, with its name and the file found for it
        Lookup,      // what says where to look could not be read: `why` ("PATH: REASON")
        NoFile,      // no file matches the name given
        OutOfMemory, // memory ran out while checking
    };
    Kind kind = Kind::Package;
    LoadProblem problem;
    std::string dependency; // as its importer spells it, in the ANSI code page
    std::string file;
    std::string why;

    static CheckIssue OfPackage(LoadProblem problem) {
        CheckIssue issue;
        issue.problem = std::move(problem);
        return issue;
    }
    static CheckIssue OfDependency(LoadProblem problem, std::string dependency, std::string file) {
        CheckIssue issue = OfPackage(std::move(problem));
        issue.kind = Kind::Dependency;
        issue.dependency = std::move(dependency);
        issue.file = std::move(file);
        return issue;
    }
    static CheckIssue OfLookup(std::string why) {
        CheckIssue issue = Of(Kind::Lookup);
        issue.why = std::move(why);
        return issue;
    }
    static CheckIssue Of(Kind kind) {
        CheckIssue issue;
        issue.kind = kind;
        return issue;
    }
};

// The result of checking one package.
struct PackageReport {
    std::string path;  // as given
    bool read = false; // whether the package itself could be read; without it there are no rows
    std::string guid;  // the package's own GUID, when its header has one
    std::vector<DependencyRow> rows;
    // Why the package, or when following a dependency file, could not be read. Empty when all
    // could be read.
    std::vector<CheckIssue> errors;
    // What was read but may not be what the game reads: a file of a later engine generation.
    std::vector<CheckIssue> warnings;

    bool HasMissing() const;
};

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
// failures are recorded, never thrown. The lookup answers as its last Revalidate() found the
// installation: the checks of one run share that one look.
PackageReport CheckPackage(const std::string& path, PackageLookup& lookup, const CheckOptions& options);

// The folders that the lookup searches that are there but cannot be read, each with the system's
// reason: a check would find every package in them missing.
std::vector<std::pair<std::string, std::string>> UnreadableFolders(const PackageLookup& lookup, ListingStore& store);

} // namespace lintara
