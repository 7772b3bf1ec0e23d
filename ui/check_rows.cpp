#include "ui/check_rows.h"

#include "analysis/dependency_extractor.h"

namespace lintara {

std::vector<CheckRow> CheckRows(const std::string& fileName, PackageLookup& lookup, bool missingOnly) {
    lookup.Revalidate();
    DependencySet dependencies;
    CollectDependencies(fileName, dependencies);

    std::vector<CheckRow> rows;
    int position = 0;
    for (const std::string& name : dependencies) {
        std::string status = lookup.Locate(name).status;
        if (!missingOnly || status == kMissing) rows.push_back({name, std::move(status), position});
        ++position;
    }
    return rows;
}

} // namespace lintara
