#pragma once

#include "cli/common/exit_status.h"

#include <ostream>
#include <string>
#include <vector>

namespace lintara::cli {

// The whole of lintara-install: parses the arguments that follow the program name, installs the
// sources (or lists the installs, or removes one), reports to `out`, messages to `err`, and
// returns the exit status.
ExitStatus RunInstall(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

} // namespace lintara::cli
