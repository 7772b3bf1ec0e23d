#include "analysis/dependency_extractor.h"

#include "platform/code_page.h"

namespace lintara {

namespace {

// Inserts the lower-cased name of each top-level package import into the set.
auto InsertPackageImports(DependencySet& dependencies) {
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

} // namespace lintara
