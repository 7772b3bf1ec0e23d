#pragma once

#include "install/setup/install_record.h"

#include <string>
#include <vector>

namespace lintara {

// What removing an install does to one of its files.
struct RemovalStep {
    enum class Kind {
        Remove,      // it holds what was installed (its SHA-256): removed
        Changed,     // it was changed since: kept
        Gone,        // it is not there any more
        StillNeeded, // another install brought it too (neededBy): it stays for the last of them
        ReplacedBy,  // another install replaced it since (neededBy): that one stays
        DropBackup,  // another install replaced it since and kept it as its backup (backup): that backup
                     // goes, and the file this one had replaced, if any, becomes that install's backup
        Restore,     // the file it had replaced is put back (after it is removed, or gone)
        BackupKept,  // the file it had replaced stays under its backup name (backup), as this one changed
    };
    Kind kind = Kind::Remove;
    std::string path;
    std::string backup;
    std::vector<std::string> neededBy;
    bool failed = false; // the step could not be done (why)
    std::string why;
};

struct RemovalOutcome {
    enum class Kind {
        Removed,    // the record is gone (a dry run: the plan was made)
        Unfinished, // some steps failed: the record keeps what is left, for another run
        NoSuchInstall,
        Failed, // the installation or its records cannot be used (failure)
        Busy,   // another run works on the installation
    };
    Kind kind = Kind::Removed;
    std::string failure;
    InstallRecord record;
    std::vector<RemovalStep> steps;
    std::vector<std::string> folders; // made by the install and removed now (a dry run: to be, when empty)
    std::vector<std::string> undone;  // interrupted installs undone first
    std::vector<std::string> iniUndone; // its ini edits undone, last first: "FILE: LINE"
    std::vector<std::string> problems;

    bool KeptSomething() const;
};

// Removes the install of this name (any letter case) from the installation: exactly the files
// whose SHA-256 is still what was installed; a file changed since is kept and named; a file that
// another install brought too, the same, stays, and the file it had replaced (its backup) goes to
// that install's record, to be put back with the last of them; a file that another install
// replaced since (with --force) stays, and when that install kept this one's file as its backup,
// the backup goes; the files it replaced are put back; the folders it made are removed when
// empty, or go to the record of an install whose files they hold; then its record. With `dryRun`
// nothing is done: the steps say what would be. Under the install's lock, after undoing
// interrupted installs.
RemovalOutcome RemoveInstall(const std::string& installDir, const std::string& name, bool dryRun);

} // namespace lintara
