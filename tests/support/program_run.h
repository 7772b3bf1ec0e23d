#pragma once

#include "cli/common/exit_status.h"

#include <ostream>
#include <string>
#include <vector>

namespace lintara::fixtures {

// What one run of a command-line program gave.
struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
    std::string rawOut; // standard output as written; out has CR LF line ends made LF, on Windows
};

// A program's entry as main calls it: the arguments after the program's name, its two output
// streams, and whether it may show progress (never here).
using ProgramEntry = cli::ExitStatus (*)(const std::vector<std::string>& arguments, std::ostream& out,
                                         std::ostream& err, bool showProgress);

// The entry of a program that shows no progress (lintara-cache, lintara-redirect, lintara-uz2).
using QuietProgramEntry = cli::ExitStatus (*)(const std::vector<std::string>& arguments, std::ostream& out,
                                              std::ostream& err);

// Runs the program in this process, as its main does, its output caught in strings.
RunResult RunInProcess(ProgramEntry program, const std::vector<std::string>& arguments);
RunResult RunInProcess(QuietProgramEntry program, const std::vector<std::string>& arguments);

} // namespace lintara::fixtures
