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

// The same with each name's spelling: the first import of a name keeps its own.
auto InsertSpelledPackageImports(SpelledDependencies& dependencies) {
    return [&dependencies, name = std::string()](const ImportEntry& entry, std::uint32_t,
                                                 const NameTable& names) mutable {
        if (!IsTopLevelPackageImport(entry, names)) return;
        const std::string_view spelled = names.Text(static_cast<std::uint32_t>(entry.objectName));
        name.assign(spelled);
        LowerCaseAnsi(name);
        dependencies.try_emplace(name, spelled);
    };
}

} // namespace

ReadOutcome CollectDependencies(PackageInput& input, DependencySet& dependencies) {
    dependencies.clear();
    return ReadPackage(input, InsertPackageImports(dependencies));
}

ReadOutcome CollectDependencies(PackageInput& input, SpelledDependencies& dependencies) {
    dependencies.clear();
    return ReadPackage(input, InsertSpelledPackageImports(dependencies));
}

} // namespace lintara
