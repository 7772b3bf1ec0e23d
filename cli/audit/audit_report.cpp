#include "cli/audit/audit_report.h"

#include "cli/common/display_text.h"
#include "cli/common/finding_text.h"
#include "cli/common/json_output.h"

#include <array>
#include <string>

namespace lintara::cli {

namespace {

std::string Counted(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string Heading(const Finding& finding) {
    std::string line = "  " + std::string(SeverityName(finding.severity));
    line.resize(11, ' ');
    return line + EscapeForLine(finding.package);
}

// One missing package, with the files that import it: findings[first] up to findings[end].
void WriteMissing(const std::vector<Finding>& findings, std::size_t first, std::size_t end, const std::string& installDir,
                  std::ostream& out) {
    const std::string& package = EscapeForLine(findings[first].package);
    const bool one = end - first == 1;
    out << Heading(findings[first]) << "\n    in no search folder nor the cache; the game cannot load "
        << (one ? "the package that imports it" : "the " + std::to_string(end - first) + " packages that import it")
        << ": install " << package << ", or remove " << (one ? "it" : "them") << '\n';
    for (std::size_t i = first; i < end; ++i) out << "      " << EscapeForLine(ShownFile(findings[i].neededBy, installDir)) << '\n';
}

void WriteText(const std::vector<Finding>& findings, const std::string& installDir, std::ostream& out) {
    std::array<std::size_t, 3> bySeverity{};
    for (std::size_t i = 0; i < findings.size();) {
        std::size_t end = i;
        while (end < findings.size() && findings[end].kind == findings[i].kind) ++end;
        if (i > 0) out << '\n';
        out << FindingKindName(findings[i].kind) << ": " << end - i << '\n';
        while (i < end) {
            const Finding& finding = findings[i];
            std::size_t next = i + 1;
            if (finding.kind == FindingKind::MissingDependency) {
                while (next < end && findings[next].package == finding.package) ++next;
                WriteMissing(findings, i, next, installDir, out);
            } else {
                std::string line = Heading(finding);
                for (const std::string& file : finding.files) line += "  " + EscapeForLine(ShownFile(file, installDir));
                out << line << "\n    " << EscapeForLine(Explanation(finding, installDir)) << '\n';
            }
            bySeverity[static_cast<std::size_t>(finding.severity)] += next - i;
            i = next;
        }
    }
    out << (findings.empty() ? "No findings.\n" : "\n");
    out << Counted(bySeverity[0], "error", "errors") << ", " << Counted(bySeverity[1], "warning", "warnings") << ", "
        << Counted(bySeverity[2], "info", "infos") << '\n';
}

void WriteTsv(const std::vector<Finding>& findings, const std::string& installDir, std::ostream& out) {
    for (const Finding& finding : findings) {
        out << FindingKindName(finding.kind) << '\t' << SeverityName(finding.severity) << '\t'
            << EscapeForLine(finding.package) << '\t' << EscapeForLine(Explanation(finding, installDir));
        for (const std::string& file : finding.files) out << '\t' << EscapeForLine(ShownFile(file, installDir));
        out << '\n';
    }
}

void WriteJson(const std::vector<Finding>& findings, const std::string& installDir, std::ostream& out) {
    JsonArrayWriter array(out);
    for (const Finding& finding : findings) {
        Json files = Json::array();
        for (const std::string& file : finding.files) files.push_back(JsonText(ShownFile(file, installDir)));
        array.Add({{"kind", FindingKindName(finding.kind)},
                   {"severity", SeverityName(finding.severity)},
                   {"package", JsonText(finding.package)},
                   {"files", std::move(files)},
                   {"explanation", JsonText(Explanation(finding, installDir))},
                   {"reason", JsonTextOrNull(FindingReasonName(finding.reason))},
                   {"guid", JsonTextOrNull(finding.guid)},
                   {"expected_guid", JsonTextOrNull(finding.expectedGuid)},
                   {"needed_by", finding.neededBy.empty() ? Json(nullptr) : Json(JsonText(ShownFile(finding.neededBy, installDir)))}});
    }
    array.End();
}

} // namespace

void WriteAuditReport(OutputFormat format, const std::vector<Finding>& findings, const std::string& installDir,
                      std::ostream& out) {
    switch (format) {
    case OutputFormat::Text: WriteText(findings, installDir, out); break;
    case OutputFormat::Tsv: WriteTsv(findings, installDir, out); break;
    case OutputFormat::Json: WriteJson(findings, installDir, out); break;
    case OutputFormat::Dot: break; // not offered
    }
}

} // namespace lintara::cli
