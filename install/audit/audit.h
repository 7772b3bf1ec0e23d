#pragma once

#include "install/audit/finding.h"
#include "install/listing/listing_store.h"
#include "install/stock_set.h"

#include <cstddef>
#include <vector>

namespace lintara {

class InstallIndex;

struct AuditOptions {
    // The stock packages; every other package is custom. None: every package is custom.
    const StockSet* stock = &StockSet::Shipped();
    // The folder that the server's HTTP redirect serves, listed by the index's store, when it is
    // to be checked.
    const ListingStore::Folder* redirect = nullptr;
    // How many threads read the redirect's files.
    unsigned threads = 2;
};

struct AuditResult {
    std::vector<Finding> findings; // by kind, then by package and files
    std::size_t filesRead = 0;     // the package files read, each once
};

// Audits the packages of the game as the index read them (InstallIndex: its ini's search paths
// and caches, every package file read once): each kind of finding is answered from it. Nothing is
// written. A file that cannot be read is a finding, never a stop. Names from the ini, a cache.ini
// or a package are only ever looked up inside the folders that the ini names (GameLookup's
// rules), and the redirect's files only inside the redirect folder.
AuditResult AuditInstallation(InstallIndex& index, const AuditOptions& options);

} // namespace lintara
