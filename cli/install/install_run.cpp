/*
 * Runs lintara-install. RunInstall parses the arguments and finds the installation directory, then
 * hands the work to one of List, Remove or Install; a list request wins over a removal, and a
 * removal wins over an install. Each of the three calls the install library, writes its report to
 * `out` and its messages to `err` through kProgram, checks that both streams were flushed, and
 * turns the outcome into an exit status. A std::bad_alloc thrown inside them becomes an "out of
 * memory" failure.
 */
#include "cli/install/install_run.h"

#include "cli/common/display_text.h"
#include "cli/common/program.h"
#include "cli/install/install_options.h"
#include "cli/install/install_report.h"
#include "install/setup/install_records.h"
#include "install/setup/installing.h"
#include "install/setup/removal.h"
#include "platform/game_places.h"

#include <new>

namespace lintara::cli {

namespace {

const Program kProgram("lintara-install");

// The command's options are copied into an InstallRequest. The report is written before the
// outcome's kind is looked at, so a busy, failed or broken run still prints its report.
ExitStatus Install(const InstallCommand& command, ListingStore& listings, const std::string& installDir, const StockSet& stock,
            std::ostream& out, std::ostream& err) {
    InstallRequest request;
    request.sources = command.sources;
    request.dryRun = command.dryRun;
    request.force = command.force;
    request.editIni = command.editIni;
    const InstallOutcome outcome = InstallDownload(listings, installDir, GameUserFolder(), stock, request);
    WriteInstallReport(command.format, outcome, command.dryRun, installDir, out);
    // Problems met while undoing are printed for every kind of outcome, ahead of the kind's own
    // message.
    for (const std::string& problem : outcome.problems) kProgram.Failed("could not undo: " + problem, err);
    switch (outcome.kind) {
    case InstallOutcome::Kind::Busy:
        return kProgram.Failed(installDir +
                                   ": another lintara-install is at work on this installation: try again when it "
                                   "is done",
                               err);
    case InstallOutcome::Kind::Failed:
        kProgram.Failed(outcome.failure, err);
        // The first Failed call only prints the failure; the status returned is the one from the
        // closing line.
        return kProgram.Failed("nothing was installed: the installation is as it was", err);
    case InstallOutcome::Kind::Broken:
        for (const std::string& line : BrokenLines(outcome)) kProgram.Failed(line, err);
        return kProgram.Failed("nothing was installed: the installation is as it was", err);
    case InstallOutcome::Kind::Installed:
    case InstallOutcome::Kind::Nothing: break;
    }
    // Only an installed or empty outcome gets this far. If `out` or `err` could not be written,
    // the run cannot report, and that wins over any finding.
    if (!kProgram.Flushed(out, err)) return kExitCannotRun;
    // For example, an install that went in but refused one user file exits with kExitFound.
    // Refusals of the installer's own files are not counted here.
    return RefusedAny(outcome) || outcome.check.Found() || RequirementMissing(outcome) ? kExitFound : kExitOk;
}

ExitStatus List(const InstallCommand& command, const std::string& installDir, std::ostream& out, std::ostream& err) {
    std::string why;
    std::optional<InstallTree> tree = InstallTree::Open(installDir, &why);
    // `why` holds the reason Open gave, so the message names the directory and the cause.
    if (!tree) return kProgram.Failed(installDir + ": " + why, err);
    InstallRecords records(*tree);
    const InstallRecords::All all = records.ReadAll();
    WriteInstallList(command.format, all.records, out);
    // The records that could be read are still listed. Each unreadable record file gets one line
    // on `err`, and any such file makes the exit kExitCannotRun.
    for (const auto& [file, problem] : all.unreadable) kProgram.Failed(file + ": " + problem, err);
    if (!kProgram.Flushed(out, err)) return kExitCannotRun;
    return all.unreadable.empty() ? kExitOk : kExitCannotRun;
}

// `command.remove` must hold a value; RunInstall only calls this function when it does.
ExitStatus Remove(const InstallCommand& command, const std::string& installDir, std::ostream& out, std::ostream& err) {
    const RemovalOutcome outcome = RemoveInstall(installDir, *command.remove, command.dryRun);
    switch (outcome.kind) {
    case RemovalOutcome::Kind::NoSuchInstall:
        // An unknown install name counts as a usage error, not a failure, and the message points
        // to --list.
        return kProgram.UsageError(
            "no install is recorded as " + *command.remove + " (lintara-install --list lists them)", err);
    case RemovalOutcome::Kind::Busy:
        return kProgram.Failed(installDir +
                                   ": another lintara-install is at work on this installation: try again when it "
                                   "is done",
                               err);
    case RemovalOutcome::Kind::Failed: return kProgram.Failed(outcome.failure, err);
    case RemovalOutcome::Kind::Removed:
    case RemovalOutcome::Kind::Unfinished: break;
    }
    // The report is only written for Removed and Unfinished; every other kind has already
    // returned.
    WriteRemovalReport(command.format, outcome, command.dryRun, out);
    for (const std::string& problem : outcome.problems) kProgram.Failed(problem, err);
    if (!kProgram.Flushed(out, err)) return kExitCannotRun;
    // An unfinished removal still prints its report and problems first, and only then returns a
    // failure.
    if (outcome.kind == RemovalOutcome::Kind::Unfinished) {
        return kProgram.Failed(
            "the install " + outcome.record.name + " is not removed whole: its record keeps what is left", err);
    }
    // A removal that kept some of the install's files exits with kExitFound.
    return outcome.KeptSomething() ? kExitFound : kExitOk;
}

} // namespace

ExitStatus RunInstall(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    InstallCommand command;
    CommandLine commandLine = InstallCommandLine(command);
    // Start gives back a status when the run should stop here, for example after help, a version
    // request or a usage error.
    if (const auto status = kProgram.Start(commandLine, arguments, InstallHelpText, out, err)) return *status;

    ListingStore listings;
    const std::optional<std::string> installDir = kProgram.InstallDir(command.utDir, listings, false, err);
    // InstallDir has already written its own message to `err`.
    if (!installDir) return kExitCannotRun;
    try {
        if (command.list) return List(command, *installDir, out, err);
        if (command.remove) return Remove(command, *installDir, out, err);
        std::optional<StockSet> stock;
        // The stock set is only read when --stock-from was given. If reading it fails, the run
        // stops; without the option, the shipped set is used.
        if (command.stockFrom && !(stock = kProgram.StockFrom(*command.stockFrom, listings, err)))
            return kExitCannotRun;
        return Install(command, listings, *installDir, stock ? *stock : StockSet::Shipped(), out, err);
    } catch (const std::bad_alloc&) {
        return kProgram.Failed("out of memory", err);
    }
}

} // namespace lintara::cli
