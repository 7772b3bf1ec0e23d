#pragma once

#include "install/setup/install_record.h"
#include "install/setup/install_tree.h"

#include <string>
#include <utility>
#include <vector>

namespace lintara {

// The records of the installs made in an installation, one file each in a folder of Lintara's own,
// Lintara/Installs below the install directory: NAME.json. The game searches no such folder, and
// it holds no package. The folder and Lintara above it are made with the first record and removed
// with the last.
class InstallRecords {
public:
    static constexpr const char* kFolder = "Lintara/Installs";

    explicit InstallRecords(InstallTree& tree) : tree_(tree) {}

    struct All {
        std::vector<InstallRecord> records; // by name
        // The files of the folder that are no record, each with why.
        std::vector<std::pair<std::string, std::string>> unreadable;
    };
    All ReadAll();

    // Writes the record under its name, replacing the one there in one step. A record in the
    // Committing state goes to the disk before this returns, so that the renames that follow it can
    // be undone after a power loss too; the others need not (see CommitInstall).
    bool Write(const InstallRecord& record, std::string* whyNot);
    // Removes the record of this name, and the folders of the records when they are empty.
    bool Remove(const std::string& name, std::string* whyNot);

    // The file a record of this name is kept in, relative to the install directory.
    static std::string PathOf(const std::string& name);
    // A name for a new install from a download's name: the name made a plain file name, with
    // "-2", "-3", ... after it when a record has it already (without regard to letter case).
    static std::string FreeName(const std::string& stem, const std::vector<InstallRecord>& records);

private:
    InstallTree& tree_;
};

} // namespace lintara
