#pragma once

#include "analysis/package_reader.h"
#include "install/stock_set.h"

#include <string>

namespace lintara {

// A package's own identity, as its header gives it, and whether every player has it.
struct PackageInfo {
    ReadOutcome outcome;    // the header (version, licensee, flags, counts, GUID, generations), or why not
    bool compressed = false; // a .uz2: the package is the one it holds
    std::string fileName;   // the package's file name, without the .uz2: "DM-Mine.ut2"
    bool stock = false;     // the stock set holds a package of its name
    StockSet::Guid guid = StockSet::Guid::NotStock; // how its GUID compares with the stock file's
    std::string stockGuid;  // the stock file's GUID, when known
};

// Reads the header of the package file (of the package it holds, for a .uz2) and tells it
// against the stock set.
PackageInfo InfoOf(const std::string& path, const StockSet& stock);

} // namespace lintara
