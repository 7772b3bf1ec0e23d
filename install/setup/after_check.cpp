/*
 * Runs the recursive, identifying package check on each installed package through a GameLookup and
 * folds every report into one AfterCheck. Missing dependencies are keyed by name with the packages
 * that need them, modified stock files are keyed by file, and unreadable packages are listed with
 * their first error.
 */
#include "install/setup/after_check.h"

#include "install/game_lookup.h"
#include "install/package_check.h"
#include "install/setup/install_tree.h"
#include "platform/code_page.h"
#include "platform/file_name.h"
#include "platform/text.h"

#include <algorithm>

namespace lintara {

AfterCheck CheckInstalled(ListingStore& listings, const std::string& installDir, const std::string& userFolder,
                          const StockSet& stock, const std::vector<std::string>& packages) {
    AfterCheck check;
    GameLookup lookup(listings, installDir, userFolder);
    CheckOptions options;
    options.recursive = true;
    options.identify = true;
    options.stock = &stock;
    // One look at the installation as the install left it answers every package.
    lookup.Revalidate();
    for (const std::string& package : packages) {
        std::string path = installDir;
        // Each "/"-separated part of the relative name is converted to a file-system name and
        // joined under the install directory.
        for (const std::string_view part : Split(package, "/")) path = PathInFolder(path, Utf8ToFileName(part));
        const PackageReport report = CheckPackage(path, lookup, options);
        if (!report.read) {
            check.unchecked.emplace_back(package, report.errors.empty() ? CheckIssue() : report.errors.front());
            continue;
        }
        for (const DependencyRow& row : report.rows) {
            if (row.IsMissing()) {
                std::vector<std::string>& needers =
                    check.missing.try_emplace(row.name, AfterCheck::Missing{row.spelled, {}}).first->second.neededBy;
                if (std::find(needers.begin(), needers.end(), package) == needers.end()) needers.push_back(package);
            }
            if (row.modified) check.modifiedStock.emplace(row.file, AfterCheck::Modified{row.guid, row.stockGuid});
        }
    }
    return check;
}

} // namespace lintara
