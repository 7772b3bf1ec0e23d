#pragma once

// Each kind of finding of the audit, drawn from the index of the installation. Each appends its
// findings, in any order: the audit sorts them.
#include "install/audit/finding.h"
#include "install/audit/install_index.h"
#include "install/audit/redirect_contents.h"
#include "install/stock_set.h"

#include <span>
#include <vector>

namespace lintara::audit {

using Findings = std::vector<Finding>;

// A finding with its kind, severity, sub-case, package and files; the facts of its kind are set
// after.
inline Finding NewFinding(FindingKind kind, Severity severity, FindingReason why, std::string package,
                          std::vector<std::string> files) {
    Finding finding;
    finding.kind = kind;
    finding.severity = severity;
    finding.reason = why;
    finding.package = std::move(package);
    finding.files = std::move(files);
    return finding;
}

// Calls visit(run) for each run of the search folders' files that share a package name, in the
// order of the game's search: the runs of more than one file.
template <typename Visit>
void ForEachNameShared(const InstallIndex& index, Visit&& visit) {
    const std::span<const FileId> files = index.ByName();
    for (std::size_t start = 0; start < files.size();) {
        std::size_t end = start + 1;
        while (end < files.size() && index.File(files[end]).key == index.File(files[start]).key) ++end;
        if (end - start > 1) visit(files.subspan(start, end - start));
        start = end;
    }
}

// case-duplicate, shadowed, extension-clash: one package name in several files.
void CaseDuplicates(const InstallIndex& index, Findings& findings);
void Shadowed(const InstallIndex& index, Findings& findings);
void ExtensionClashes(const InstallIndex& index, Findings& findings);

// unreadable, missing-dependency, modified-stock: the files themselves.
void UnreadableFiles(const InstallIndex& index, Findings& findings);
void MissingDependencies(InstallIndex& index, Findings& findings);
void ModifiedStock(const InstallIndex& index, const StockSet& stock, Findings& findings);

// cache: its lines and files.
void CacheFindings(InstallIndex& index, Findings& findings);

// server-package: the ServerPackages= lines.
void ServerPackages(InstallIndex& index, Findings& findings);
// redirect: what the redirect folder lacks, holds stale or broken, or holds that nothing needs.
void Redirect(const RedirectContents& redirect, Findings& findings);
// unused: a custom package that nothing names.
void Unused(InstallIndex& index, const StockSet& stock, Findings& findings);
// misplaced: a package file below the installation where the game never looks for its kind; the
// redirect folder (may be null) is left out.
void Misplaced(InstallIndex& index, const ListingStore::Folder* redirect, Findings& findings);

} // namespace lintara::audit
