#pragma once

#include "install/audit.h"

#include <string>

namespace lintara::cli {

// A file of a finding as the audit's reports show it: relative to the install directory with "/"
// between its folders, or whole when it lies elsewhere; UTF-8.
std::string ShownFile(const std::string& path, const std::string& installDir);

// What a finding means and what to do about it, one line for the user to act on.
std::string Explanation(const Finding& finding, const std::string& installDir);

} // namespace lintara::cli
