#pragma once

#include "cli/common/exit_status.h"

#include <ostream>
#include <string>
#include <vector>

namespace lintara::cli {

// The whole of lintara-uz2: parses the arguments, compresses or decompresses each file (on
// Windows each file that a wildcard argument matches), writes a line to `err` for each file
// that could not be done or was already there, and returns the exit status: kExitCannotRun for
// wrong usage or a file that could not be done.
ExitStatus RunUz2(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

} // namespace lintara::cli
