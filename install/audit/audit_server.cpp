// The findings of a game server: its ServerPackages= lines and its HTTP redirect.
#include "install/audit/audit_findings.h"

#include "install/audit/server_packages.h"
#include "platform/code_page.h"

namespace lintara::audit {

namespace {

// The finding of one package that clients need, if the redirect does not serve it as it should.
std::optional<Finding> RedirectFinding(const RedirectEntry& entry) {
    using State = RedirectEntry::State;
    // A server's file that the game cannot load is the unreadable kind's error: the redirect cannot
    // be mended with it, and the files of the redirect's errors are those to compress and upload.
    const Severity severity = entry.sourceProblem ? Severity::Warning : Severity::Error;
    Finding finding =
        NewFinding(FindingKind::Redirect, severity, FindingReason::None, entry.package, {entry.source});
    finding.fileName = entry.clientName;
    finding.serverProblem = entry.sourceProblem;
    if (entry.state != State::Missing) finding.files.push_back(entry.there);
    switch (entry.state) {
    case State::Missing:
        finding.reason = FindingReason::Missing;
        finding.neededBy = entry.neededBy;
        finding.inServerPackages = entry.inServerPackages;
        return finding;
    case State::Unreadable:
        finding.reason = FindingReason::Unreadable;
        finding.problem = LoadProblem::NotRead(entry.problem);
        return finding;
    case State::Stale:
        finding.reason = FindingReason::Stale;
        finding.guid = entry.guid;
        finding.expectedGuid = entry.sourceGuid;
        return finding;
    case State::OtherCase: finding.reason = FindingReason::Case; return finding;
    case State::Good: break;
    }
    if (entry.stalePlain.empty()) return std::nullopt;
    // Served well as NAME.EXT.uz2, but a client that asks for NAME.EXT gets another build.
    finding.severity = Severity::Warning;
    finding.reason = FindingReason::Stale;
    finding.files = {entry.source, entry.stalePlain, entry.there};
    finding.guid = entry.stalePlainGuid;
    finding.expectedGuid = entry.sourceGuid;
    return finding;
}

} // namespace

void ServerPackages(InstallIndex& index, Findings& findings) {
    for (const ServerPackageLine& line : ServerPackageLines(index)) {
        if (line.earlier == 1) {
            findings.push_back(NewFinding(FindingKind::ServerPackage, Severity::Warning, FindingReason::Repeated,
                                          AnsiToUtf8(line.name), {index.Search().iniPath}));
        } else if (!line.found.anywhere) {
            findings.push_back(NewFinding(FindingKind::ServerPackage, Severity::Error, FindingReason::Missing,
                                          AnsiToUtf8(line.name), {index.Search().iniPath}));
        }
    }
}

void Redirect(const RedirectContents& redirect, Findings& findings) {
    for (const RedirectEntry& entry : redirect.entries)
        if (std::optional<Finding> finding = RedirectFinding(entry)) findings.push_back(std::move(*finding));
    for (const std::string& path : redirect.unneeded) {
        const std::string name = FileNameToUtf8(path.substr(path.find_last_of("/\\") + 1));
        findings.push_back(NewFinding(FindingKind::Redirect, Severity::Info, FindingReason::Unneeded,
                                      std::string(PackageNameOf(name)), {path}));
    }
}

} // namespace lintara::audit
