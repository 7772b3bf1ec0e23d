#pragma once

#include "cli/common/output_format.h"
#include "install/setup/install_record.h"
#include "install/setup/installing.h"
#include "install/setup/removal.h"

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace lintara::cli {

// Why a download could not be installed, one line each (not yet escaped): its sources' failures,
// and its entries whose names could reach outside the installation.
std::vector<std::string> BrokenLines(const InstallOutcome& outcome);

// Whether a file was left out that the user must hear of (exit status 1): every refusal but the
// installer's own files.
bool RefusedAny(const InstallOutcome& outcome);
// Whether an installer file requires a product that the installation has no install of.
bool RequirementMissing(const InstallOutcome& outcome);

// The plan and what became of it, in the format asked for:
//   text  one line a file ("installed FILE from SOURCE: ENTRY (WHY)", "already there: FILE (WHY)",
//         "not installed: SOURCE: ENTRY: WHY"; "would install" with a dry run), then a summary,
//         what the checker found and what to do next
//   json  one object: name, dry_run, files (from, entry, to, action, why), missing, modified_stock
void WriteInstallReport(OutputFormat format, const InstallOutcome& outcome, bool dryRun, const std::string& installDir,
                        std::ostream& out);

// The installs recorded: text, one paragraph an install; json, an array of one object an install
// (name, state, time, sources, files with path, size and sha256).
void WriteInstallList(OutputFormat format, const std::vector<InstallRecord>& records, std::ostream& out);

// What a removal did, or would do: one line a file.
void WriteRemovalReport(OutputFormat format, const RemovalOutcome& outcome, bool dryRun, std::ostream& out);

} // namespace lintara::cli
