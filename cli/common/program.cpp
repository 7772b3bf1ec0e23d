/*
 * Holds what every program does the same way under its name: error lines on `err`, the start of a
 * run, and finding the install directory, the stock set and the output folder. Each of these
 * prints its own reason and returns empty or kExitCannotRun, so callers only pass the failure on.
 */
#include "cli/common/program.h"

#include "cli/common/display_text.h"
#include "cli/common/install_dir.h"
#include "platform/file_name.h"
#include "platform/file_system.h"

namespace lintara::cli {

int Program::UsageError(const std::string& message, std::ostream& err) const {
    // The message is escaped, so a control character in it cannot act on the terminal.
    err << name_ << ": " << EscapeForLine(message) << "\n"
        << "Try '" << name_ << " --help' for more information.\n";
    return kExitCannotRun;
}

int Program::Failed(const std::string& message, std::ostream& err) const {
    err << name_ << ": " << EscapeForLine(message) << "\n";
    return kExitCannotRun;
}

std::optional<int> Program::Start(CommandLine& commandLine, const std::vector<std::string>& arguments,
                                  const std::function<std::string()>& help, std::ostream& out, std::ostream& err) const {
    // A parse error ends the run before --help or --version is looked at.
    if (const std::string error = commandLine.Parse(arguments); !error.empty()) return UsageError(error, err);
    if (commandLine.Help()) {
        out << help() << std::flush;
        // Checking the stream after the flush makes a failed write give kExitCannotRun and not 0.
        return out ? 0 : kExitCannotRun;
    }
    if (commandLine.Version()) {
        out << name_ << " " << LINTARA_VERSION << "\n" << std::flush;
        return out ? 0 : kExitCannotRun;
    }
    return std::nullopt;
}

std::optional<std::string> Program::InstallDir(const std::optional<std::string>& utDir, ListingStore& listings, bool save,
                                               std::ostream& err) const {
    std::string whyNot;
    std::optional<std::string> dir = ResolveInstallDir(utDir, listings, &whyNot, save);
    if (dir) return dir;
    // The line is escaped already: it names the folder as text output shows paths.
    if (whyNot == kNoInstallDir) UsageError(whyNot, err);
    else err << name_ << ": " << whyNot << "\n";
    return std::nullopt;
}

std::optional<StockSet> Program::StockFrom(const std::string& folder, ListingStore& listings, std::ostream& err) const {
    std::string whyNot;
    std::optional<StockSet> stock = StockSet::FromInstallation(listings, folder, &whyNot);
    // A stock folder that cannot be used is a usage error, and the line names the folder as given.
    if (!stock) UsageError("the stock folder " + folder + " cannot be used: " + whyNot, err);
    return stock;
}

std::optional<TargetFolder> Program::OutputFolder(const std::string& path, const GameSearch& search,
                                                  std::ostream& err) const {
    // A folder that is not there yet would be made in the folder that holds it.
    const bool absent = KindOfPath(path).kind == PathKind::Kind::Absent;
    // A path that does not exist yet is also checked through its parent, where it would be made:
    // "Cache/new" is refused when "Cache" is a cache.
    if (IsInACache(path, search) || (absent && IsInACache(ContainingFolder(path), search))) {
        UsageError(path + " is a cache: caches are never written", err);
        return std::nullopt;
    }
    std::string whyNot;
    std::optional<TargetFolder> folder = TargetFolder::OpenOrMake(path, &whyNot);
    // A folder that cannot be opened or made is a failure, not a usage error, so no --help hint
    // follows.
    if (!folder) Failed(path + ": cannot write there: " + whyNot, err);
    return folder;
}

bool Program::Flushed(std::ostream& out, std::ostream& err) const {
    // The flush comes before the check, so errors from output still held in the buffer are caught
    // as well.
    out.flush();
    if (out) return true;
    Failed("cannot write the report to standard output", err);
    return false;
}

} // namespace lintara::cli
