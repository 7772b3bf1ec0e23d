#include "cli/audit_run.h"

#include "cli/audit_options.h"
#include "cli/audit_report.h"
#include "cli/display_text.h"
#include "cli/install_dir.h"
#include "cli/progress.h"

#include "install/audit.h"
#include "platform/game_places.h"

#include <algorithm>
#include <memory>
#include <new>
#include <thread>

namespace lintara::cli {

namespace {

constexpr const char* kProgram = "lintara-audit";

int UsageError(const std::string& message, std::ostream& err) {
    err << kProgram << ": " << EscapeForLine(message) << "\n"
        << "Try '" << kProgram << " --help' for more information.\n";
    return kExitCannotAudit;
}

int CannotAudit(const std::string& message, std::ostream& err) {
    err << kProgram << ": " << EscapeForLine(message) << "\n";
    return kExitCannotAudit;
}

} // namespace

int RunAudit(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err, bool showProgress) {
    const ParsedAuditArguments parsed = ParseAuditArguments(arguments);
    if (!parsed.error.empty()) return UsageError(parsed.error, err);
    const AuditCommand& command = parsed.command;
    if (command.help) {
        out << AuditHelpText() << std::flush;
        return out ? kExitNoError : kExitCannotAudit;
    }
    if (command.version) {
        out << kProgram << " " << LINTARA_VERSION << "\n" << std::flush;
        return out ? kExitNoError : kExitCannotAudit;
    }

    // The install directory as the checker finds it, never saved: the audit writes nothing.
    std::string whyNot;
    ListingStore listings;
    const std::optional<std::string> installDir = ResolveInstallDir(command.utDir, listings, &whyNot, false);
    if (!installDir) {
        if (whyNot == kNoInstallDir) return UsageError(whyNot, err);
        err << kProgram << ": " << whyNot << "\n";
        return kExitCannotAudit;
    }

    std::vector<Finding> findings;
    try {
        std::optional<StockSet> stock;
        if (command.stockFrom) {
            stock = StockSet::FromInstallation(listings, *command.stockFrom, &whyNot);
            if (!stock) return CannotAudit("cannot take the stock packages from " + *command.stockFrom + ": " + whyNot, err);
        }

        std::unique_ptr<Progress> progress;
        std::size_t shownPercent = 101;
        AuditOptions options;
        if (stock) options.stock = &*stock;
        options.redirect = command.redirect;
        options.threads = std::clamp(std::thread::hardware_concurrency(), 1u, 2u);
        options.progress = [&](std::size_t done, std::size_t total) {
            if (!showProgress) return;
            if (!progress) progress = std::make_unique<Progress>(err, true, total, kProgram, "package files read");
            // A hundred steps at most: a terminal need not be written for each of many files.
            const std::size_t percent = total == 0 ? 100 : done * 100 / total;
            if (percent == shownPercent) return;
            shownPercent = percent;
            progress->Show(done);
        };
        AuditResult result = AuditInstallation(listings, *installDir, GameUserFolder(), options);
        progress.reset();
        if (!result.error.empty()) return CannotAudit(result.error, err);
        for (Finding& finding : result.findings)
            if (command.Shows(finding.kind)) findings.push_back(std::move(finding));
    } catch (const std::bad_alloc&) {
        return CannotAudit("out of memory while auditing", err);
    }

    switch (command.format) {
    case OutputFormat::Text: WriteAuditText(findings, out); break;
    case OutputFormat::Tsv: WriteAuditTsv(findings, out); break;
    case OutputFormat::Json: WriteAuditJson(findings, out); break;
    }
    out.flush();
    if (!out) return CannotAudit("cannot write the report to standard output", err);
    const bool anyError =
        std::any_of(findings.begin(), findings.end(), [](const Finding& f) { return f.severity == Severity::Error; });
    return anyError ? kExitSomeError : kExitNoError;
}

} // namespace lintara::cli
