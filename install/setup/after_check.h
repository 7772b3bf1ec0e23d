#pragma once

#include "install/listing/listing_store.h"
#include "install/package_check.h"
#include "install/stock_set.h"

#include <map>
#include <string>
#include <vector>

namespace lintara {

// What the checker finds in the packages an install brought, as the game loads them: their whole
// closure followed through the installation's search paths and caches.
struct AfterCheck {
    // Each package that no search folder nor cache holds, by its lower-cased name in the ANSI code
    // page: the name as the first installed file that needs it spells it, and the installed files
    // that need it (through their closure).
    struct Missing {
        std::string spelled;
        std::vector<std::string> neededBy;
    };
    std::map<std::string, Missing> missing;
    // The stock packages that the game would load with another GUID than the stock one: their
    // files (relative to the install directory), each with its GUID and the stock one.
    struct Modified {
        std::string guid;
        std::string stockGuid;
    };
    std::map<std::string, Modified> modifiedStock;
    // The packages that could not be checked, each with why.
    std::vector<std::pair<std::string, CheckIssue>> unchecked;

    bool Found() const { return !missing.empty() || !modifiedStock.empty(); }
};

// Checks each package file (relative to the install directory) as the game loads it.
AfterCheck CheckInstalled(ListingStore& listings, const std::string& installDir, const std::string& userFolder,
                          const StockSet& stock, const std::vector<std::string>& packages);

} // namespace lintara
