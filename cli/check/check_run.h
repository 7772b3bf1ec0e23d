#pragma once

#include "cli/common/exit_status.h"

#include <ostream>
#include <string>
#include <vector>

namespace lintara::cli {

// The whole checker: parses the arguments that follow the program name, checks each package,
// writes the report to `out` and the messages to `err`, and returns the exit status. With
// `showProgress` (for an `err` that is a terminal), a run of several packages keeps a line there
// that counts the packages checked.
ExitStatus Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
               bool showProgress = false);

} // namespace lintara::cli
