#pragma once

#include "cli/common/command_line.h"
#include "cli/common/output_format.h"

#include <optional>
#include <string>
#include <vector>

namespace lintara::cli {

// What lintara-install's command line asks for.
struct InstallCommand {
    std::optional<std::string> utDir;     // --ut-dir, used unchanged
    std::optional<std::string> stockFrom; // --stock-from: a clean installation's packages are the stock ones
    bool dryRun = false;                  // --dry-run: the plan alone, nothing written
    bool force = false;                   // --force: replace another file of a name, install another game's packages
    bool editIni = false;                 // --edit-ini: apply an installer file's ini lines
    bool list = false;                    // --list: the installs recorded
    std::optional<std::string> remove;    // --remove NAME: take an install out again
    OutputFormat format = OutputFormat::Text;
    std::vector<std::string> sources;
};

// lintara-install's options, one table, each read into `command`.
CommandLine InstallCommandLine(InstallCommand& command);

// The text that --help prints.
std::string InstallHelpText();

} // namespace lintara::cli
