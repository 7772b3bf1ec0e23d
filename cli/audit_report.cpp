#include "cli/audit_report.h"

#include "cli/display_text.h"
#include "cli/json_output.h"

#include <array>
#include <string>

namespace lintara::cli {

namespace {

std::string Counted(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

} // namespace

void WriteAuditText(const std::vector<Finding>& findings, std::ostream& out) {
    std::array<std::size_t, 3> bySeverity{};
    for (std::size_t i = 0; i < findings.size();) {
        std::size_t end = i;
        while (end < findings.size() && findings[end].kind == findings[i].kind) ++end;
        if (i > 0) out << '\n';
        out << FindingKindName(findings[i].kind) << ": " << end - i << '\n';
        for (; i < end; ++i) {
            const Finding& finding = findings[i];
            ++bySeverity[static_cast<std::size_t>(finding.severity)];
            std::string line = "  " + std::string(SeverityName(finding.severity));
            line.resize(11, ' ');
            line += EscapeForLine(finding.package);
            for (const std::string& file : finding.files) line += "  " + EscapeForLine(file);
            out << line << "\n    " << EscapeForLine(finding.explanation) << '\n';
        }
    }
    out << (findings.empty() ? "No findings.\n" : "\n");
    out << Counted(bySeverity[0], "error", "errors") << ", " << Counted(bySeverity[1], "warning", "warnings") << ", "
        << Counted(bySeverity[2], "info", "infos") << '\n';
}

void WriteAuditTsv(const std::vector<Finding>& findings, std::ostream& out) {
    for (const Finding& finding : findings) {
        out << FindingKindName(finding.kind) << '\t' << SeverityName(finding.severity) << '\t'
            << EscapeForLine(finding.package) << '\t' << EscapeForLine(finding.explanation);
        for (const std::string& file : finding.files) out << '\t' << EscapeForLine(file);
        out << '\n';
    }
}

void WriteAuditJson(const std::vector<Finding>& findings, std::ostream& out) {
    JsonArrayWriter array(out);
    for (const Finding& finding : findings) {
        Json files = Json::array();
        for (const std::string& file : finding.files) files.push_back(JsonText(file));
        array.Add({{"kind", FindingKindName(finding.kind)},
                   {"severity", SeverityName(finding.severity)},
                   {"package", JsonText(finding.package)},
                   {"files", std::move(files)},
                   {"explanation", JsonText(finding.explanation)}});
    }
    array.End();
}

void WriteAuditReport(OutputFormat format, const std::vector<Finding>& findings, std::ostream& out) {
    switch (format) {
    case OutputFormat::Text: WriteAuditText(findings, out); break;
    case OutputFormat::Tsv: WriteAuditTsv(findings, out); break;
    case OutputFormat::Json: WriteAuditJson(findings, out); break;
    }
}

} // namespace lintara::cli
