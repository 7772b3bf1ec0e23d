#include "cli/audit/audit_run.h"

#include "cli/audit/audit_options.h"
#include "cli/audit/audit_report.h"
#include "cli/common/display_text.h"
#include "cli/common/program.h"
#include "cli/common/progress.h"

#include "install/audit/audit.h"
#include "platform/game_places.h"

#include <algorithm>
#include <memory>
#include <new>
#include <thread>

namespace lintara::cli {

namespace {

const Program kProgram("lintara-audit");

} // namespace

ExitStatus RunAudit(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err, bool showProgress) {
    AuditCommand command;
    CommandLine commandLine = AuditCommandLine(command);
    if (const auto status = kProgram.Start(commandLine, arguments, AuditHelpText, out, err)) return *status;

    // The install directory as the checker finds it, never saved: the audit writes nothing.
    ListingStore listings;
    const std::optional<std::string> installDir = kProgram.InstallDir(command.utDir, listings, false, err);
    if (!installDir) return kExitCannotRun;

    std::vector<Finding> findings;
    try {
        std::optional<StockSet> stock;
        if (command.stockFrom && !(stock = kProgram.StockFrom(*command.stockFrom, listings, err))) return kExitCannotRun;

        std::unique_ptr<Progress> progress;
        std::size_t shownPercent = 101;
        AuditOptions options;
        if (stock) options.stock = &*stock;
        options.redirect = command.redirect;
        options.threads = std::clamp(std::thread::hardware_concurrency(), 1u, 2u);
        options.progress = [&](std::size_t done, std::size_t total) {
            if (!showProgress) return;
            if (!progress) progress = std::make_unique<Progress>(err, true, total, std::string(kProgram.Name()), "package files read");
            // A hundred steps at most: a terminal need not be written for each of many files.
            const std::size_t percent = total == 0 ? 100 : done * 100 / total;
            if (percent == shownPercent) return;
            shownPercent = percent;
            progress->Show(done);
        };
        AuditResult result = AuditInstallation(listings, *installDir, GameUserFolder(), options);
        progress.reset();
        if (!result.error.empty()) return kProgram.Failed(result.error, err);
        for (Finding& finding : result.findings)
            if (command.Shows(finding.kind)) findings.push_back(std::move(finding));
    } catch (const std::bad_alloc&) {
        return kProgram.Failed("out of memory while auditing", err);
    }

    WriteAuditReport(command.format, findings, *installDir, out);
    if (!kProgram.Flushed(out, err)) return kExitCannotRun;
    const bool anyError =
        std::any_of(findings.begin(), findings.end(), [](const Finding& f) { return f.severity == Severity::Error; });
    return anyError ? kExitFound : kExitOk;
}

} // namespace lintara::cli
