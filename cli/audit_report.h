#pragma once

#include "install/audit.h"

#include <string>
#include <vector>

namespace lintara::cli {

// The findings as lintara-audit shows them, each text escaped as the checker escapes it.
//
// Text: for each kind found, in order, a line "KIND: N", then each finding as a line
// "  SEVERITY  PACKAGE  FILE  FILE..." with its explanation on the next line, indented by four
// spaces; a blank line between kinds; then "N errors, N warnings, N infos" (or "No findings."
// first when there are none).
std::string FormatAuditText(const std::vector<Finding>& findings);
// Tsv: one line a finding, KIND<TAB>SEVERITY<TAB>PACKAGE<TAB>EXPLANATION<TAB>FILE..., no heading.
std::string FormatAuditTsv(const std::vector<Finding>& findings);
// Json: an array, one object a finding on a line of its own.
std::string FormatAuditJson(const std::vector<Finding>& findings);

} // namespace lintara::cli
