#pragma once

#include "install/setup/install_plan.h"
#include "install/setup/install_tree.h"
#include "install/sources/download.h"

#include <string>
#include <vector>

namespace lintara {

// Reads the bytes of each file of the plan that is to be installed, in the download's order, and
// learns what they are (ContentFacts: size, SHA-256, a package's version and GUID, a program's
// start); a .uz2 is inflated on the way. For a real run (`run` not empty) each is also written
// into its folder under its staged name (StagedName of the run and its index), the folders made
// as needed (each added to *made), then read back and checked against the size and CRC-32 of
// what was read, and kept there for the commit. Nothing is held whole in memory.
//
// False when the reading or the writing failed: *whyNot says what, for a write; a reading that
// failed is among the download's failures. What was staged stays for the caller to undo.
bool ReadContent(Download& download, std::vector<PlannedFile>& files, InstallTree& tree, const std::string& run,
                 std::vector<std::string>* made, std::string* whyNot);

} // namespace lintara
