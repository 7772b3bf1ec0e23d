#include "cli/redirect/redirect_run.h"

#include "cli/common/display_text.h"
#include "cli/common/file_result_text.h"
#include "cli/common/files_at_once.h"
#include "cli/common/finding_text.h"
#include "cli/common/installation.h"
#include "cli/common/load_problem_text.h"
#include "cli/common/program.h"
#include "cli/redirect/redirect_options.h"

#include "analysis/file_output.h"
#include "install/audit/redirect_contents.h"
#include "install/audit/redirect_plan.h"
#include "platform/code_page.h"

#include <algorithm>
#include <new>
#include <thread>

namespace lintara::cli {

namespace {

const Program kProgram("lintara-redirect");

// Why the file is written, as the line that names it says (in a dry run, what would be replaced).
std::string Why(const RedirectWrite& write, bool dryRun) {
    std::string why;
    switch (write.why) {
    case RedirectEntry::State::Missing:
        why = "the redirect lacked it (" + WhyClientsNeed(write.neededBy, write.inServerPackages) + ")";
        break;
    case RedirectEntry::State::Stale: why = "the redirect's was stale, of another GUID than the server's"; break;
    case RedirectEntry::State::Unreadable: why = "the redirect's could not be read"; break;
    case RedirectEntry::State::OtherCase: why = "the redirect held it only in other letter case"; break;
    case RedirectEntry::State::Good: break; // never written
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

// The line that names a file of the plan that the game cannot load from the server, which is left.
std::string UnloadableLine(const RedirectWrite& write, const std::string& installDir) {
    return FileNameToUtf8(write.name) + ": not written, as the game cannot load the server's " +
           ShownFile(write.source, installDir) + ": " + LoadProblemText(*write.sourceProblem);
}

// Writes one file of the plan; false, after the line that says why on `err`, when it failed.
bool Write(const RedirectWrite& write, const TargetFolder& folder, const std::string& installDir,
           Places& compressionPlaces, std::ostream& out, std::ostream& err) {
    OutputRequest request;
    request.compressionPlaces = &compressionPlaces;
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

ExitStatus RunRedirect(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    RedirectCommand command;
    CommandLine commandLine = RedirectCommandLine(command);
    if (const auto status = kProgram.Start(commandLine, arguments, RedirectHelpText, out, err)) return *status;
    const std::string& redirect = command.folders.front();
    std::unique_ptr<Installation> installation;
    RedirectPlan plan;
    try {
        const InstallationRequest request{command.utDir, command.stockFrom, redirect, true,
                                          std::clamp(std::thread::hardware_concurrency(), 1u, 2u), {}};
        if (!(installation = OpenInstallation(kProgram, request, err))) return kExitCannotRun;
        plan = PlanRedirect(
            ReadRedirect(*installation->index, installation->Stock(), *installation->redirect, request.threads));
    } catch (const std::bad_alloc&) {
        return kProgram.Failed("out of memory while auditing", err);
    }
    const std::string& installDir = installation->installDir;

    std::string whyNot;
    // Opened for a dry run too, which writes nothing there but is refused as the run would be.
    const std::optional<TargetFolder> folder = TargetFolder::Open(redirect, &whyNot);
    if (!folder) return kProgram.Failed(redirect + ": cannot write there: " + whyNot, err);
    const bool left = std::any_of(plan.writes.begin(), plan.writes.end(),
                                  [](const RedirectWrite& write) { return write.sourceProblem.has_value(); });
    bool failed = false;
    if (command.dryRun) {
        for (const RedirectWrite& write : plan.writes) {
            if (write.sourceProblem) kProgram.Failed(UnloadableLine(write, installDir), err);
            else out << PlanLine(write, installDir, true) << '\n';
        }
    } else {
        std::vector<std::string> names;
        for (const RedirectWrite& write : plan.writes) names.push_back(write.name);
        // Files are written kFilesAtOnce at a time, as each waits mostly for the disk; they are
        // compressed no more at once than there are processors.
        Places compressionPlaces(std::min<unsigned>(uz2::DefaultThreads(), kFilesAtOnce));
        failed = !WriteFilesAtOnce(
            plan.writes.size(), NamesMeetInLetterCase(names) ? 1 : kFilesAtOnce,
            [&](std::size_t i, std::ostream& fileOut, std::ostream& fileErr) {
                const RedirectWrite& write = plan.writes[i];
                if (!write.sourceProblem) return Write(write, *folder, installDir, compressionPlaces, fileOut, fileErr);
                kProgram.Failed(UnloadableLine(write, installDir), fileErr);
                return true;
            },
            [&](std::size_t i, std::ostream& fileErr) {
                kProgram.Failed(FileNameToUtf8(plan.writes[i].name) + ": out of memory", fileErr);
            },
            out, err);
    }
    for (const std::string& file : plan.unneeded)
        out << EscapeForLine(ShownName(file)) << ": nothing that clients may download needs it; it stays\n";
    if (!kProgram.Flushed(out, err) || failed) return kExitCannotRun;
    return left ? kExitFound : kExitOk;
}

} // namespace lintara::cli
