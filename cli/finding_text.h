#pragma once

#include "cli/display_text.h"
#include "install/audit.h"

#include <string>

namespace lintara::cli {

// What a finding means and what to do about it, one line for the user to act on.
std::string Explanation(const Finding& finding, const std::string& installDir);

} // namespace lintara::cli
