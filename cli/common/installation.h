#pragma once

#include "cli/common/program.h"
#include "install/audit/install_index.h"
#include "install/listing/listing_store.h"
#include "install/stock_set.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace lintara::cli {

// An installation as lintara-audit, lintara-redirect and lintara-cache work on it: its install
// directory, found as the checker finds it and never saved, every package file of it read once
// into an index, the stock set, and the server's redirect folder when one is given.
struct Installation {
    ListingStore listings; // the folders' listings, which the index and the redirect's share
    std::string installDir;
    std::optional<StockSet> stockFrom; // --stock-from's, when given
    std::optional<InstallIndex> index;
    const ListingStore::Folder* redirect = nullptr;

    // The stock packages: --stock-from's, else the table that ships with the programs.
    const StockSet& Stock() const { return stockFrom ? *stockFrom : StockSet::Shipped(); }
};

// What to set up.
struct InstallationRequest {
    std::optional<std::string> utDir;     // --ut-dir
    std::optional<std::string> stockFrom; // --stock-from
    std::optional<std::string> redirect;  // the redirect folder, to be listed
    // The redirect folder is written to: one of the game's caches, or a folder in one, is refused.
    bool redirectIsWritten = false;
    unsigned threads = 2; // the threads that read the package files
    // Told, on the calling thread, how many of the files to read have been read.
    std::function<void(std::size_t done, std::size_t total)> progress;
};

// Sets the installation up, in this order: the install directory, the stock set, the index and the
// redirect folder. None, after the line that says why on `err`, when one of them cannot be had: no
// install directory or one that cannot be used, a stock folder that is no clean installation, an
// ini, a cache.ini or a search folder that cannot be read, a redirect folder that is missing, no
// folder or cannot be read, or one that is written and is a cache (a usage error).
std::unique_ptr<Installation> OpenInstallation(const Program& program, const InstallationRequest& request,
                                               std::ostream& err);

} // namespace lintara::cli
