#pragma once

#include "cli/common/exit_status.h"

#include <ostream>
#include <string>
#include <vector>

namespace lintara::cli {

// The whole of lintara-audit: parses the arguments that follow the program name, audits the
// installation, writes the report to `out` and the messages to `err`, and returns the exit
// status. With `showProgress` (for an `err` that is a terminal) a line there counts the files
// read.
ExitStatus RunAudit(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                    bool showProgress = false);

} // namespace lintara::cli
