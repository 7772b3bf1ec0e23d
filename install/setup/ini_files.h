#pragma once

#include "install/setup/install_record.h"

#include <optional>
#include <string>
#include <vector>

namespace lintara {

// An ini file read whole, or written whole, through the folder that holds it: never through a
// link, each write under a temporary name renamed into place when whole.

// Reads the file: *bytes is none when there is no file of the name. False, with *whyNot, when its
// folder or the file cannot be read (a link is not read).
bool ReadIniFile(const std::string& path, std::optional<std::string>* bytes, std::string* whyNot);
// Gives the file these bytes; none removes it. False, with *whyNot, when that cannot be done;
// the file is then as it was.
bool WriteIniFile(const std::string& path, const std::optional<std::string>& bytes, std::string* whyNot);

// Undoes recorded ini edits, the last first, each by its inverse against the file as it is now.
// What an inverse leaves as it found it, and what cannot be read or written, are added to
// *problems, one line each, and the others are undone all the same. With `dryRun` nothing is
// written, and *undone says what would be.
void UndoIniEdits(const std::vector<InstallRecord::IniEdit>& edits, bool dryRun, std::vector<std::string>* undone,
                  std::vector<std::string>* problems);

} // namespace lintara
