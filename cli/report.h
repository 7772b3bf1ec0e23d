#pragma once

#include "cli/options.h"
#include "install/package_check.h"
#include "install/package_info.h"
#include "install/ship_list.h"

#include <set>
#include <string>
#include <vector>

namespace lintara::cli {

// How the reports are shown.
struct ReportStyle {
    bool missingOnly = false; // only the rows whose status is exactly "Missing"
    bool customOnly = false;  // only the rows of packages that are not stock
    bool recursive = false;   // with the column of the package that first needed each one
    bool identified = false;  // json rows with the file found, its GUID and a warning (--as-game)
    bool severalPackages = false;
};

// The text table of one package that could be read, each line ended by a newline: a line
// "PATH:" first when there are several packages, then the headings FileName and Status (and
// NeededBy, empty for the package's own dependencies), then one row per dependency. Columns are
// padded to the widest entry plus two spaces; the last one is not padded.
std::string FormatTextTable(const PackageReport& report, const ReportStyle& style);

// The tsv lines of one package that could be read: PACKAGE<TAB>NAME<TAB>STATUS, then
// <TAB>NEEDED_BY when recursive (empty for the package's own dependencies), whether one package
// or many are checked.
std::string FormatTsvLines(const PackageReport& report, const ReportStyle& style);

// One element of the json array, for every package, read or not: an object over several lines,
// indented by two spaces, without a newline after its closing brace. Each row says whether it is
// stock; identified, also the file found (relative to the install directory), its GUID (or why it
// could not be read) and its warning.
std::string FormatJsonObject(const PackageReport& report, const ReportStyle& style);

// --info: one package's identity.
//   text  a block: the path on a line of its own, then one indented line a field
//   tsv   PACKAGE<TAB>VERSION<TAB>LICENSEE<TAB>FLAGS<TAB>GUID<TAB>NAMES<TAB>EXPORTS<TAB>IMPORTS
//         <TAB>GENERATIONS<TAB>STOCK, STOCK one of no, yes, modified, unknown (its GUID)
//   json  an element of the array, as FormatJsonObject
// Only for a package whose header could be read.
std::string FormatInfoText(const std::string& path, const PackageInfo& info);
std::string FormatInfoTsv(const std::string& path, const PackageInfo& info);
std::string FormatInfoJson(const std::string& path, const PackageInfo& info, const std::string& error);

// --ship: the files of one package's ship list.
//   text  one path a line (for zip -@), each path once in a run: `listed` keeps those given so far
//   tsv   PACKAGE<TAB>FILE lines
//   json  an element of the array: the package, its files with their sizes and GUIDs, its
//         problems and its error
std::string FormatShipText(const ShipList& list, std::set<std::string>& listed);
std::string FormatShipTsv(const std::string& path, const ShipList& list);
std::string FormatShipJson(const std::string& path, const ShipList& list, const std::vector<std::string>& errors);

} // namespace lintara::cli
