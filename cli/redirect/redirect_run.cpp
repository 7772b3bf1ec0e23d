#include "cli/redirect/redirect_run.h"

#include "cli/common/display_text.h"
#include "cli/common/file_result_text.h"
#include "cli/common/finding_text.h"
#include "cli/common/program.h"
#include "cli/redirect/redirect_options.h"

#include "analysis/file_output.h"
#include "install/audit/audit.h"
#include "install/game_lookup.h"
#include "install/audit/redirect_plan.h"
#include "platform/code_page.h"
#include "platform/game_places.h"

#include <algorithm>
#include <new>
#include <thread>

namespace lintara::cli {

namespace {

const Program kProgram("lintara-redirect");

// Why the file is written, as the line that names it says (in a dry run, what would be replaced).
std::string Why(const RedirectWrite& write, bool dryRun) {
    std::string why;
    if (write.reason == reason::kMissing) {
        why = "the redirect lacked it (" + WhyClientsNeed(write.neededBy, write.inServerPackages) + ")";
    } else if (write.reason == reason::kStale) {
        why = "the redirect's was stale, of another GUID than the server's";
    } else if (write.reason == reason::kUnreadable) {
        why = "the redirect's could not be read";
    } else {
        why = "the redirect held it only in other letter case";
    }
    if (write.replaces) why += dryRun ? ": it would be replaced" : ": replaced";
    if (!write.other.empty()) why += "; " + ShownName(write.other) + " stays";
    return why;
}

// The line that names a file of the plan: "NAME.EXT.uz2 from SERVER_FILE: WHY", or in a dry run
// "would write NAME.EXT.uz2 from SERVER_FILE: WHY", so that it cannot be taken for a run's.
std::string PlanLine(const RedirectWrite& write, const std::string& installDir, bool dryRun) {
    return (dryRun ? "would write " : "") + EscapeForLine(FileNameToUtf8(write.name)) + " from " +
           EscapeForLine(ShownFile(write.source, installDir)) + ": " + EscapeForLine(Why(write, dryRun));
}

// The audit's findings of the redirect folder, or none after the line that says why.
std::optional<std::vector<Finding>> RedirectFindings(const RedirectCommand& command, const std::string& installDir,
                                                     ListingStore& listings, std::ostream& err) {
    std::optional<StockSet> stock;
    if (command.stockFrom && !(stock = kProgram.StockFrom(*command.stockFrom, listings, err))) return std::nullopt;
    AuditOptions options;
    if (stock) options.stock = &*stock;
    options.redirect = command.folders.front();
    options.threads = std::clamp(std::thread::hardware_concurrency(), 1u, 2u);
    AuditResult result = AuditInstallation(listings, installDir, GameUserFolder(), options);
    if (!result.error.empty()) {
        kProgram.Failed(result.error, err);
        return std::nullopt;
    }
    return std::move(result.findings);
}

// Whether the redirect folder is one of the game's caches, or lies in one: they are never written.
// (A game's ini that cannot be read is the audit's to tell.)
bool RedirectInACache(const std::string& folder, const std::string& installDir, ListingStore& listings) {
    GameLookup game(listings, installDir, GameUserFolder());
    return game.Revalidate() && IsInACache(folder, game.Search());
}

// Writes one file of the plan; false, after the line that says why on `err`, when it failed.
bool Write(const RedirectWrite& write, const TargetFolder& folder, const std::string& installDir, std::ostream& out,
           std::ostream& err) {
    OutputRequest request;
    request.input = write.source;
    request.name = write.name;
    request.transform = Transform::Compress;
    request.replace = write.replaces;
    // The folder's names are the redirect's own, not a stranger's: a name in other letter case is
    // another file where the system keeps them apart.
    request.otherCaseIsOther = true;
    const FileResult result = WriteOutput(folder, request);
    const std::string line = FileResultText(result, "remove it, or move it aside, and run lintara-redirect again");
    if (result.kind == FileResult::Kind::Unchanged && !write.other.empty()) {
        // The system took the name in other letter case for the output's own (Windows): the file
        // there holds what would be written, but not under the name that clients ask for.
        const std::string name = FileNameToUtf8(write.name);
        out << EscapeForLine(name + ": the redirect holds it as " + ShownName(write.other) +
                             ", the same file on this system: rename it to " + name +
                             " for a web server that tells letter case apart")
            << '\n';
        return true;
    }
    if (result.Succeeded()) {
        out << (result.kind == FileResult::Kind::Unchanged ? EscapeForLine(line) : PlanLine(write, installDir, false))
            << '\n';
        return true;
    }
    kProgram.Failed(line, err);
    return false;
}

} // namespace

int RunRedirect(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    RedirectCommand command;
    CommandLine commandLine = RedirectCommandLine(command);
    if (const auto status = kProgram.Start(commandLine, arguments, RedirectHelpText, out, err)) return *status;
    ListingStore listings;
    const std::optional<std::string> installDir = kProgram.InstallDir(command.utDir, listings, false, err);
    if (!installDir) return kExitCannotRun;
    if (RedirectInACache(command.folders.front(), *installDir, listings))
        return kProgram.UsageError(command.folders.front() + " is a cache: caches are never written", err);
    RedirectPlan plan;
    try {
        const std::optional<std::vector<Finding>> findings = RedirectFindings(command, *installDir, listings, err);
        if (!findings) return kExitCannotRun;
        plan = PlanRedirect(*findings);
    } catch (const std::bad_alloc&) {
        return kProgram.Failed("out of memory while auditing", err);
    }

    std::string whyNot;
    // Opened for a dry run too, which writes nothing there but is refused as the run would be.
    const std::optional<TargetFolder> folder = TargetFolder::Open(command.folders.front(), &whyNot);
    if (!folder) return kProgram.Failed(command.folders.front() + ": cannot write there: " + whyNot, err);
    bool failed = false;
    for (const RedirectWrite& write : plan.writes) {
        if (command.dryRun) {
            out << PlanLine(write, *installDir, true) << '\n';
        } else if (!Write(write, *folder, *installDir, out, err)) {
            failed = true;
        }
    }
    for (const std::string& file : plan.unneeded)
        out << EscapeForLine(ShownName(file)) << ": nothing that clients may download needs it; it stays\n";
    if (!kProgram.Flushed(out, err)) return kExitCannotRun;
    return failed ? kExitCannotRun : 0;
}

} // namespace lintara::cli
