#include "install/audit/audit.h"

#include "install/audit/audit_findings.h"
#include "install/audit/install_index.h"
#include "install/audit/redirect_contents.h"
#include "platform/text.h"

#include <algorithm>

namespace lintara {

namespace {

constexpr std::string_view kKindNames[kFindingKinds] = {
    "shadowed", "case-duplicate", "extension-clash", "modified-stock", "unreadable",
    "missing-dependency", "cache", "server-package", "redirect", "unused", "misplaced",
};

constexpr std::string_view kReasonNames[] = {
    "", "same-guid", "other-guid", "line-without-file", "file-without-line", "missing", "repeated", "stale",
    "unreadable", "case", "unneeded",
};

static_assert(std::size(kReasonNames) == static_cast<std::size_t>(FindingReason::Unneeded) + 1);

const StockSet& NoStock() {
    static const StockSet none;
    return none;
}

// By kind, then by package, then by files.
void Sort(std::vector<Finding>& findings) {
    std::stable_sort(findings.begin(), findings.end(), [&](const Finding& a, const Finding& b) {
        if (a.kind != b.kind) return a.kind < b.kind;
        if (PackageBefore(a.package, b.package)) return true;
        if (PackageBefore(b.package, a.package)) return false;
        return a.files < b.files;
    });
}

} // namespace

bool PackageBefore(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(AsciiLower(x)) < static_cast<unsigned char>(AsciiLower(y));
    });
}

std::string_view FindingKindName(FindingKind kind) { return kKindNames[static_cast<std::size_t>(kind)]; }

std::optional<FindingKind> FindingKindNamed(std::string_view name) {
    for (std::size_t i = 0; i < kFindingKinds; ++i)
        if (kKindNames[i] == name) return static_cast<FindingKind>(i);
    return std::nullopt;
}

std::string_view FindingReasonName(FindingReason reason) { return kReasonNames[static_cast<std::size_t>(reason)]; }

std::string Finding::RedirectFile() const {
    if (reason == FindingReason::Unneeded) return files.at(0);
    return files.size() > 1 ? files[1] : std::string();
}

std::string_view SeverityName(Severity severity) {
    switch (severity) {
    case Severity::Error: return "error";
    case Severity::Warning: return "warning";
    case Severity::Info: return "info";
    }
    return {};
}

AuditResult AuditInstallation(InstallIndex& index, const AuditOptions& options) {
    AuditResult result;
    const StockSet& stock = options.stock ? *options.stock : NoStock();
    std::vector<Finding>& findings = result.findings;
    audit::CaseDuplicates(index, findings);
    audit::Shadowed(index, findings);
    audit::ExtensionClashes(index, findings);
    audit::UnreadableFiles(index, findings);
    audit::MissingDependencies(index, findings);
    audit::ModifiedStock(index, stock, findings);
    audit::CacheFindings(index, findings);
    audit::ServerPackages(index, findings);
    result.filesRead = index.Files().size();
    if (options.redirect) {
        const RedirectContents redirect = ReadRedirect(index, stock, *options.redirect, options.threads);
        audit::Redirect(redirect, findings);
        result.filesRead += redirect.filesRead;
    }
    audit::Unused(index, stock, findings);
    audit::Misplaced(index, options.redirect, findings);
    Sort(findings);
    return result;
}

} // namespace lintara
