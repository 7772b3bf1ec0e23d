#pragma once

#include "cli/common/exit_status.h"

#include <ostream>
#include <string>
#include <vector>

namespace lintara::cli {

// The whole of lintara-cache: parses the arguments that follow the program name, lists the
// game's caches to `out`, messages to `err`, and returns the exit status.
ExitStatus RunCache(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

} // namespace lintara::cli
