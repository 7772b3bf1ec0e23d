#pragma once

#include "analysis/dependency_set.h"
#include "analysis/package_locator.h"
#include "cli/game_lookup.h"

#include <string>
#include <vector>

namespace lintara::cli {

// One dependency of a checked package and where the installation holds it.
struct DependencyRow {
    std::string name;     // lower-cased, in code page 1252, as the set holds it
    std::string status;   // a status word: a content folder or "Missing" (with --as-game, the
                          // folder of a search path as the ini names it, "Cache" or "Missing")
    std::string neededBy; // with --recursive: the dependency that first needed it; empty for the
                          // checked package's own dependencies
};

// The result of checking one package given on the command line.
struct PackageReport {
    std::string path;  // as given
    bool read = false; // whether the package itself could be read; without it there are no rows
    std::vector<DependencyRow> rows;
    // Why the package, or with --recursive a dependency file, could not be read: UTF-8 texts such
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

// What reading one package file gave besides its dependencies.
struct ReadResult {
    bool read = false;   // it is a package (with or without imports): its dependencies are in the set
    std::string error;   // why not, when not
    std::string warning; // e.g. of a later engine generation, when read
};

// Reads the dependencies of one package file; a name that ends in ".uz2" is read as the package
// that the compressed file holds. A package of a later engine generation is an error `asGame`, a
// warning otherwise. Read failures (FileError, std::bad_alloc) are caught and recorded; a file
// that could not be read leaves the set empty.
ReadResult ReadDependencies(const std::string& path, DependencySet& dependencies, bool asGame = false);

// Reads the dependencies of a package that the lookup found at `location`. When that file is no
// package (the content folders hold other files of the same name, such as Core.int beside
// Core.u), the other files that the lookup accepts in the same folder are tried in search order,
// and the first that is a package gives the set. When none is, the result's error names the file
// the lookup found and why it could not be read.
ReadResult ReadInstalledDependencies(const std::string& installDir, const std::string& name,
                                     const PackageLocation& location, PackageLocator& locator,
                                     DependencySet& dependencies);

// Reads the package, finds each of its dependencies under the install directory and, when
// `recursive`, reads each dependency that the installation holds and checks its dependencies in
// turn, breadth first: each name appears once, with the dependency that first needed it. With a
// `game` lookup (--as-game) each name is found as the game finds it and a followed package is the
// file the game would load; otherwise the locator finds it in the content folders. Read failures
// (FileError, std::bad_alloc) are caught and recorded; nothing is thrown but what the recording
// itself may throw. The check is a new round of the lookups: it sees the folders as they are when
// it starts.
PackageReport CheckPackage(const std::string& path, const std::string& installDir, bool recursive,
                           PackageLocator& locator, GameLookup* game = nullptr);

} // namespace lintara::cli
