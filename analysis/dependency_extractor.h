#pragma once

#include "analysis/dependency_set.h"
#include "analysis/package_format.h"
#include "analysis/package_reader.h"


namespace lintara {

// Whether an import names a whole package at the top level: its class is exactly "Package", its
// object name is a non-empty name of the table, and its outer does not name a non-empty name.
inline bool IsTopLevelPackageImport(const ImportEntry& entry, const NameTable& names) {
    const std::uint32_t count = names.Count();
    // Indexes are taken as unsigned, so a negative one is out of range too.
    const auto className = static_cast<std::uint32_t>(entry.className);
    const auto objectName = static_cast<std::uint32_t>(entry.objectName);
    if (className >= count || objectName >= count) return false;
    if (entry.outer < 0) {
        // A negative outer refers to name k = -outer - 1; one that names a non-empty name means
        // the package sits inside another object.
        const auto k = static_cast<std::uint32_t>(~entry.outer);
        if (k < count && !names.Text(k).empty()) return false;
    }
    return names.Text(className) == "Package" && !names.Text(objectName).empty();
}

// Empties the set, then reads the package and inserts the lower-cased name of every top-level
// package import. An input that is no package or imports no package leaves the set empty; the
// outcome tells which. The reader's errors pass through. (A package file is read by its path with
// ReadDependencies.)
ReadOutcome CollectDependencies(PackageInput& input, DependencySet& dependencies);
// The same, each name with its spelling.
ReadOutcome CollectDependencies(PackageInput& input, SpelledDependencies& dependencies);

} // namespace lintara
