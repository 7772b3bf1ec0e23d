#include "cli/check/check_report.h"

#include "cli/common/check_issue_text.h"
#include "cli/common/load_problem_text.h"
#include "platform/code_page.h"

namespace lintara::cli {

std::vector<const DependencyRow*> ShownRows(const PackageReport& report, const ReportStyle& style) {
    std::vector<const DependencyRow*> shown;
    for (const DependencyRow& row : report.rows)
        if ((!style.missingOnly || row.IsMissing()) && (!style.customOnly || !row.stock)) shown.push_back(&row);
    return shown;
}

std::unique_ptr<CheckReport> MakeCheckReport(OutputFormat format, const ReportStyle& style, std::ostream& out) {
    switch (format) {
    case OutputFormat::Text: return MakeTextReport(style, out);
    case OutputFormat::Tsv: return MakeTsvReport(style, out);
    case OutputFormat::Json: return MakeJsonReport(style, out);
    case OutputFormat::Dot: return MakeDotReport(style, out);
    }
    return MakeTextReport(style, out);
}

std::string StatusText(const DependencyRow& row) {
    switch (row.kind) {
    case PackageLocation::Kind::SearchFolder: return row.folder;
    case PackageLocation::Kind::Cache: return "Cache";
    case PackageLocation::Kind::Missing: return "Missing";
    }
    return {};
}

std::vector<std::string> ErrorTexts(const PackageReport& report) {
    std::vector<std::string> texts;
    for (const CheckIssue& issue : report.errors) texts.push_back(ErrorText(issue));
    return texts;
}

std::vector<std::string> WarningTexts(const PackageReport& report) {
    std::vector<std::string> texts;
    for (const CheckIssue& issue : report.warnings) texts.push_back(WarningText(issue));
    return texts;
}

std::string ModifiedStockText(const DependencyRow& row) { return ModifiedStockText(row.file, row.guid, row.stockGuid); }

std::string GuidErrorText(const DependencyRow& row) { return row.noGuid ? "its version has no GUID" : row.guidError; }

std::string StockWord(const PackageInfo& info) {
    switch (info.guid) {
    case StockSet::Guid::NotStock: return "no";
    case StockSet::Guid::Equal: return "yes";
    case StockSet::Guid::Differs: return "modified";
    case StockSet::Guid::Unknown: return "unknown";
    }
    return "no";
}

std::string StockSentence(const PackageInfo& info) {
    switch (info.guid) {
    case StockSet::Guid::NotStock: return "no: a custom package";
    case StockSet::Guid::Equal: return "yes, with the stock GUID";
    case StockSet::Guid::Differs: return "its name is stock, but its GUID is not the stock " + info.stockGuid;
    case StockSet::Guid::Unknown: return "its name is stock; the stock GUID is not known";
    }
    return {};
}

std::string ShipProblemText(const ShipProblem& problem) {
    switch (problem.kind) {
    case ShipProblem::Kind::Missing: return problem.package + " is missing: the installation has no file of it to ship";
    case ShipProblem::Kind::OnlyInCache:
        return problem.package + " lies only in the cache, as " + problem.file + ": ship it as " + problem.cached.path +
               " (--ship with --to DIR copies it so)";
    case ShipProblem::Kind::Outside: return problem.package + " lies outside the installation, at " + problem.file;
    }
    return {};
}

} // namespace lintara::cli
