#pragma once

#include "analysis/uz2_block.h"
#include "cli/common/command_line.h"

#include <optional>
#include <string>
#include <vector>

namespace lintara::cli {

// What lintara-uz2's command line asks for.
struct Uz2Command {
    bool decompress = false;        // -d, --decompress
    bool force = false;             // -f, --force
    int level = uz2::kDefaultLevel; // -1 ... -12, --best
    std::optional<std::string> to;  // --to DIR: the outputs' folder
    std::vector<std::string> files; // in the order given
};

// lintara-uz2's options, one table, each read into `command`; at least one file is needed.
CommandLine Uz2CommandLine(Uz2Command& command);

// The text that --help prints.
std::string Uz2HelpText();

} // namespace lintara::cli
