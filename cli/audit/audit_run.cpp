#include "cli/audit/audit_run.h"

#include "cli/audit/audit_options.h"
#include "cli/audit/audit_report.h"
#include "cli/common/installation.h"
#include "cli/common/program.h"
#include "cli/common/progress.h"

#include "install/audit/audit.h"

#include <algorithm>
#include <memory>
#include <new>
#include <thread>

namespace lintara::cli {

namespace {

const Program kProgram("lintara-audit");

} // namespace

ExitStatus RunAudit(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                    bool showProgress) {
    AuditCommand command;
    CommandLine commandLine = AuditCommandLine(command);
    if (const auto status = kProgram.Start(commandLine, arguments, AuditHelpText, out, err)) return *status;

    std::unique_ptr<Installation> installation;
    std::vector<Finding> findings;
    try {
        std::unique_ptr<Progress> progress;
        std::size_t shownPercent = 101;
        bool allRead = false;
        InstallationRequest request{command.utDir, command.stockFrom, command.redirect, false,
                                    std::clamp(std::thread::hardware_concurrency(), 1u, 2u), {}};
        request.progress = [&](std::size_t done, std::size_t total) {
            if (!showProgress || allRead) return;
            if (!progress) {
                progress = std::make_unique<Progress>(err, true, total, std::string(kProgram.Name()),
                                                      "package files read");
            }
            // A hundred steps at most: a terminal need not be written for each of many files.
            const std::size_t percent = total == 0 ? 100 : done * 100 / total;
            if (percent != shownPercent) {
                shownPercent = percent;
                progress->Show(done);
            }
            // Gone before anything else is said.
            if (done == total) {
                progress.reset();
                allRead = true;
            }
        };
        if (!(installation = OpenInstallation(kProgram, request, err))) return kExitCannotRun;
        progress.reset();
        AuditOptions options;
        options.stock = &installation->Stock();
        options.redirect = installation->redirect;
        options.threads = request.threads;
        AuditResult result = AuditInstallation(*installation->index, options);
        for (Finding& finding : result.findings)
            if (command.Shows(finding.kind)) findings.push_back(std::move(finding));
    } catch (const std::bad_alloc&) {
        return kProgram.Failed("out of memory while auditing", err);
    }

    WriteAuditReport(command.format, findings, installation->installDir, out);
    if (!kProgram.Flushed(out, err)) return kExitCannotRun;
    const bool anyError =
        std::any_of(findings.begin(), findings.end(), [](const Finding& f) { return f.severity == Severity::Error; });
    return anyError ? kExitFound : kExitOk;
}

} // namespace lintara::cli
