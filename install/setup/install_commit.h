#pragma once

#include "install/setup/install_record.h"
#include "install/setup/install_records.h"
#include "install/setup/install_tree.h"

#include <string>
#include <vector>

namespace lintara {

// The names an install gives its files in their folders while it is under way: hidden, and
// telling which run made them ("the run" is a record's run). Short enough for any system.
std::string StagedName(const std::string& name, const std::string& run, std::size_t index);
std::string BackupName(const std::string& name, const std::string& run, std::size_t index);

// Gives every file of a record in the Committing state (which is on the disk) its place, each in
// one rename from its staged name: a file it replaces is first renamed to its backup name. Then the
// record, now Installed, is written. Whatever fails midway is undone (RollBack) and the record
// removed: false, with *whyNot, and the installation as it was. Should the system stop before the
// new record reaches the disk, the Committing one is found there and the next run undoes the
// install whole, whichever renames the disk kept.
bool CommitInstall(InstallTree& tree, InstallRecords& records, InstallRecord& record, std::string* whyNot);

// Undoes an install that did not finish, as far as its record says it got, from any point of it:
// the staged files are removed; in the Committing state each file whose place holds what was
// written (its SHA-256) is removed and the file it replaced is put back; the folders it made are
// removed when empty. What cannot be undone is added to *problems, one line each. The record
// itself is left for the caller.
void RollBack(InstallTree& tree, const InstallRecord& record, std::vector<std::string>* problems);

// The SHA-256 of a file of the installation (relative path, spelled as on disk), as
// Sha256::Text gives it; empty when it is not there or cannot be read (*whyNot says which).
std::string HashOfInstalled(InstallTree& tree, const std::string& path, std::uint64_t* size, std::string* whyNot);

} // namespace lintara
