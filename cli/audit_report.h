#pragma once

#include "cli/output_format.h"
#include "install/audit.h"

#include <ostream>
#include <vector>

namespace lintara::cli {

// The findings as lintara-audit shows them, each text escaped as the checker escapes it, written
// one finding at a time: a report of a large installation is never held whole in memory.
//
// Text: for each kind found, in order, a line "KIND: N", then each finding as a line
// "  SEVERITY  PACKAGE  FILE  FILE..." with its explanation on the next line, indented by four
// spaces; a blank line between kinds; then "N errors, N warnings, N infos" (or "No findings."
// first when there are none).
void WriteAuditText(const std::vector<Finding>& findings, std::ostream& out);
// Tsv: one line a finding, KIND<TAB>SEVERITY<TAB>PACKAGE<TAB>EXPLANATION<TAB>FILE..., no heading.
void WriteAuditTsv(const std::vector<Finding>& findings, std::ostream& out);
// Json: an array, one object a finding on a line of its own.
void WriteAuditJson(const std::vector<Finding>& findings, std::ostream& out);

// The findings in the format asked for.
void WriteAuditReport(OutputFormat format, const std::vector<Finding>& findings, std::ostream& out);

} // namespace lintara::cli
