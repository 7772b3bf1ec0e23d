#include "ui/check_rows.h"

#include "analysis/dependency_extractor.h"

namespace lintara {

std::vector<CheckRow> CheckRows(const std::string& fileName, const std::string& installDir, bool missingOnly,
                                PackageLocator& locator) {
    locator.Revalidate();
    DependencySet dependencies;
    CollectDependencies(fileName, dependencies);

    std::vector<CheckRow> rows;
    int position = 0;
    for (const std::string& name : dependencies) {
        std::string status = locator.Locate(installDir, name);
        if (!missingOnly || status == kMissing) rows.push_back({name, std::move(status), position});
        ++position;
    }
    return rows;
}

} // namespace lintara
