#pragma once

#include "analysis/dependency_set.h"
#include "analysis/package_reader.h"

#include <string>
#include <string_view>

namespace lintara {

// Whether the path names a package compressed for a redirect server: its name ends in ".uz2", in
// any letter case.
bool IsCompressedPackagePath(std::string_view path);

// Reads the dependencies of one package file as the programs read a file they were given: a name
// that ends in ".uz2" is read as the package that the compressed file holds. Nothing is thrown:
// a failed seek or read, exhausted memory and a broken .uz2 are outcomes too, with their message.
// A file that is no package leaves the set empty.
ReadOutcome ReadDependencies(const std::string& path, DependencySet& dependencies);

// Reads the header of one package file (of the package it holds, for a .uz2), with its GUID and
// generations, and nothing else. Nothing is thrown, as above.
ReadOutcome ReadHeaderOf(const std::string& path);

} // namespace lintara
