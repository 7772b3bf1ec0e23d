#pragma once

#include "cli/common/exit_status.h"

#include <ostream>
#include <string>
#include <vector>

namespace lintara::cli {

// The whole of lintara-redirect: parses the arguments, audits the installation's redirect,
// writes what the folder lacks (unless a dry run), says so on `out` and what failed on `err`, and
// returns the exit status.
ExitStatus RunRedirect(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

} // namespace lintara::cli
