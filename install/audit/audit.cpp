/*
 * Runs each kind of audit check over one installation index, each appending to one shared findings
 * vector, then sorts that vector once. The stock set falls back to an empty one when the options
 * give none. The redirect folder is read and checked only when the options name one, and its reads
 * add to the file count.
 */
#include "install/audit/audit.h"

#include "install/audit/audit_findings.h"
#include "install/audit/install_index.h"
#include "install/audit/redirect_contents.h"

#include <algorithm>

namespace lintara {

namespace {

const StockSet& NoStock() {
    // A function-local static, so the reference bound to it outlives the call.
    static const StockSet none;
    return none;
}

// By kind, then by package, then by files.
void Sort(std::vector<Finding>& findings) {
    std::stable_sort(findings.begin(), findings.end(), [&](const Finding& a, const Finding& b) {
        if (a.kind != b.kind) return a.kind < b.kind;
        // PackageBefore is asked both ways, so packages that neither orders first fall through to
        // the file lists.
        if (PackageBefore(a.package, b.package)) return true;
        if (PackageBefore(b.package, a.package)) return false;
        return a.files < b.files;
    });
}

} // namespace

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
    // Sorting last lets every check append in whatever order it likes.
    Sort(findings);
    return result;
}

} // namespace lintara
