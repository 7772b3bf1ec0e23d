#include "analysis/dependency_extractor.h"

#include "platform/code_page.h"


namespace lintara {

bool IsTopLevelPackageImport(const ImportEntry& entry, const NameTable& names) {
    const std::uint32_t count = names.Count();
    // Indexes are taken as unsigned, so a negative one is out of range too.
    const auto className = static_cast<std::uint32_t>(entry.className);
    const auto objectName = static_cast<std::uint32_t>(entry.objectName);
    if (className >= count || objectName >= count) return false;
    if (names.Text(className) != "Package") return false;
    if (entry.outer < 0) {
        // A negative outer refers to name k = -outer - 1; one that names a non-empty name means
        // the package sits inside another object.
        const auto k = static_cast<std::uint32_t>(~entry.outer);
        if (k < count && !names.Text(k).empty()) return false;
    }
    return !names.Text(objectName).empty();
}

namespace {

// Inserts the lower-cased name of each top-level package import into the set.
ImportConsumer InsertPackageImports(DependencySet& dependencies) {
    return [&dependencies, name = std::string()](const ImportEntry& entry, std::uint32_t, const NameTable& names) mutable {
        if (!IsTopLevelPackageImport(entry, names)) return;
        name.assign(names.Text(static_cast<std::uint32_t>(entry.objectName)));
        LowerCaseAnsi(name);
        dependencies.insert(name);
    };
}

} // namespace

ReadOutcome CollectDependencies(PackageInput& input, DependencySet& dependencies) {
    dependencies.clear();
    return ReadPackage(input, InsertPackageImports(dependencies));
}

ReadOutcome CollectDependencies(const std::string& fileName, DependencySet& dependencies) {
    dependencies.clear();
    return ReadPackage(fileName, InsertPackageImports(dependencies));
}

} // namespace lintara
