#pragma once

#include "install/audit/install_index.h"
#include "install/listing/listing_store.h"
#include "install/load_problem.h"
#include "install/stock_set.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace lintara {

// One custom package that clients may download from the server's HTTP redirect, and how the
// redirect folder holds it. Files are paths as the platform's file functions take them; every
// other text is UTF-8.
struct RedirectEntry {
    enum class State {
        Good,       // the redirect serves it as the server holds it
        Missing,    // the redirect holds neither NAME.EXT.uz2 nor NAME.EXT
        Stale,      // the redirect's file has another GUID than the server's
        Unreadable, // the redirect's file is no package, or is cut short: `problem`
        OtherCase,  // the redirect's file is named in other letter case
    };
    std::string source;     // the server's file: a search folder's, or a cache file
    std::string package;    // the package it holds
    std::string clientName; // the file that clients ask for, without ".uz2": "DM-Foo.ut2"
    // Why clients need it: the server's file that first needs it; empty for a map or a package
    // that a ServerPackages= line names (then inServerPackages).
    std::string neededBy;
    bool inServerPackages = false;
    // Why the game cannot load the server's file, which then never goes to the redirect.
    std::optional<LoadProblem> sourceProblem;

    State state = State::Missing;
    // The redirect's file: NAME.EXT.uz2, else NAME.EXT, each the one spelled so, else the first in
    // other letter case. None when missing.
    std::string there;
    std::string guid;       // Stale: the redirect's file's GUID
    std::string sourceGuid; // Stale: the server's
    std::string problem;    // Unreadable: why, as the reader says it
    // Good, served as NAME.EXT.uz2, while a NAME.EXT beside it has another GUID: that file and its
    // GUID; empty when there is none.
    std::string stalePlain;
    std::string stalePlainGuid;
};

// What the redirect folder holds of what clients may download.
struct RedirectContents {
    // The custom packages that clients may download: the packages that the ServerPackages= lines
    // name and every map the game loads, then what they import in turn, each once.
    std::vector<RedirectEntry> entries;
    std::vector<std::string> unneeded; // the redirect's files that none of them is served as
    std::size_t filesRead = 0;         // the redirect's files read
};

// Reads what the redirect folder (listed by the index's store) holds of the packages that clients
// may need, the headers of its files on up to `threads` threads. Stock packages are left out:
// every player has them. The redirect's files are only looked up inside its folder, by plain
// names.
RedirectContents ReadRedirect(InstallIndex& index, const StockSet& stock, const ListingStore::Folder& redirect,
                              unsigned threads);

} // namespace lintara
