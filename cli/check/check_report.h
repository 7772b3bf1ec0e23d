#pragma once

#include "cli/common/check_issue_text.h"
#include "cli/common/output_format.h"
#include "install/package_check.h"
#include "install/package_info.h"
#include "install/ship_list.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace lintara::cli {

// How the reports are shown.
struct ReportStyle {
    bool missingOnly = false; // only the rows of missing packages
    bool customOnly = false;  // only the rows of packages that are not stock
    bool recursive = false;   // with the column of the package that first needed each one
    bool identified = false;  // json rows with the file found, its GUID and a warning (--as-game)
    bool severalPackages = false;
};

// The rows of a report that the style shows, in order.
std::vector<const DependencyRow*> ShownRows(const PackageReport& report, const ReportStyle& style);

// The checker's report in one format, written to its stream one package after the other as the
// packages are checked.
//   text  a table for each package that could be read: a line "PATH:" first when there are
//         several packages, then the headings FileName and Status (and NeededBy, empty for the
//         package's own dependencies), then one row per dependency, columns padded to the widest
//         entry plus two spaces; a blank line between tables
//   tsv   PACKAGE<TAB>NAME<TAB>STATUS lines (and <TAB>NEEDED_BY when recursive), for every
//         package that could be read
//   json  an array, one object for every package, read or not
//   dot   one Graphviz digraph of them all, written at the end: a node for each package given
//         (one that could not be read too) and each of their closures, an edge from each package
//         followed to each it imports; with missingOnly or customOnly only the rows shown and the
//         packages on the paths to them
class CheckReport {
public:
    virtual ~CheckReport() = default;
    // A package checked for its dependencies.
    virtual void Add(const PackageReport& report) = 0;
    // --info: a package's identity; `error` says why the package could not be read (then `info`
    // holds nothing else).
    virtual void AddInfo(const std::string& path, const PackageInfo& info, const std::string& error) = 0;
    // --ship: what must travel with a package. Text gives one path a line, each once in a run (for
    // zip -@); tsv PACKAGE<TAB>FILE lines; json the files with their sizes and GUIDs.
    virtual void AddShip(const PackageReport& report, const ShipList& list) = 0;
    // After the last package.
    virtual void End() {}
};

std::unique_ptr<CheckReport> MakeCheckReport(OutputFormat format, const ReportStyle& style, std::ostream& out);

// Each format's report, for MakeCheckReport.
std::unique_ptr<CheckReport> MakeTextReport(const ReportStyle& style, std::ostream& out);
std::unique_ptr<CheckReport> MakeTsvReport(const ReportStyle& style, std::ostream& out);
std::unique_ptr<CheckReport> MakeJsonReport(const ReportStyle& style, std::ostream& out);
std::unique_ptr<CheckReport> MakeDotReport(const ReportStyle& style, std::ostream& out);

// A dependency's status as every format shows it: the search folder that holds it, as the lookup
// names it ("Textures", "Addons/Textures"), "Cache" or "Missing".
std::string StatusText(const DependencyRow& row);

// An error or a warning of a check as the reports say it, after the package's path: "not a
// package: wrong tag", "cannot follow core: /ut/System/Core.u: ...", "core (/ut/System/Core.u):
// version 900 is of a later engine generation".
std::vector<std::string> ErrorTexts(const PackageReport& report);
std::vector<std::string> WarningTexts(const PackageReport& report);

// What a modified stock package (DependencyRow::modified) means, as its warning says it.
std::string ModifiedStockText(const DependencyRow& row);
// Why a row identified has no GUID: the reader's text, or that its version has none; empty when
// it has one.
std::string GuidErrorText(const DependencyRow& row);

// The words that the reports share: how an identity stands against the stock set.
//   StockWord       no, yes, modified, unknown
//   StockSentence   "no: a custom package", ...
std::string StockWord(const PackageInfo& info);
std::string StockSentence(const PackageInfo& info);

// Why a package of the closure cannot travel as the installation holds it, as a sentence.
std::string ShipProblemText(const ShipProblem& problem);

} // namespace lintara::cli
