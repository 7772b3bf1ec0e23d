#pragma once

#include "cli/common/command_line.h"

#include <string>
#include <string_view>
#include <vector>

namespace lintara::cli {

// Writes the documents of the program of this name from its command-line table, as the build
// asks with `arguments`:
//   completion FILE            its bash completion (BashCompletion)
//   manual-page SOURCE FILE    its manual page SOURCE with its options (ManualPage)
// The exit status: 0, or 1 after a line on standard error that says why.
int WriteDocuments(std::string_view program, const CommandLine& line, const std::vector<std::string>& arguments);

// The main of a program's documents: its table is what `table` declares on a command of its own.
template <class Command>
int DocumentsMain(std::string_view program, CommandLine (*table)(Command&), int argc, char** argv) {
    Command command;
    return WriteDocuments(program, table(command), std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
}

} // namespace lintara::cli
