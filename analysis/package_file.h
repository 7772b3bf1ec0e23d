#pragma once

#include "analysis/dependency_set.h"
#include "analysis/package_reader.h"

#include <string>
#include <string_view>

namespace lintara {

// Whether the path names a package compressed for a redirect server: its name ends in ".uz2", in
// any letter case.
bool IsCompressedPackagePath(std::string_view path);

// How a file whose name ends in ".uz2" is read: as the package that it holds (as the programs
// read it), or as the file it is, which is no package (as the dialog reads every file).
enum class Compressed { Unpacked, AsItIs };

// Reads the dependencies of the package file at the path, which is used unchanged (a relative one
// resolves against the current directory): the one way a package is read by its path. Nothing is
// thrown: a file that cannot be opened, a failed seek or read, exhausted memory and a broken .uz2
// are outcomes too, with their message. A file that is no package leaves the set empty.
ReadOutcome ReadDependencies(const std::string& path, DependencySet& dependencies,
                             Compressed compressed = Compressed::Unpacked);
// The same, each name with its spelling in the package.
ReadOutcome ReadDependencies(const std::string& path, SpelledDependencies& dependencies);

// Reads the header of one package file (of the package it holds, for a .uz2), with its GUID and
// generations, and nothing else. Nothing is thrown, as above.
ReadOutcome ReadHeaderOf(const std::string& path);

} // namespace lintara
