#pragma once

#include "install/setup/after_check.h"
#include "install/setup/install_plan.h"
#include "install/setup/install_record.h"
#include "install/setup/umod_manifest.h"
#include "install/sources/download.h"
#include "install/stock_set.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lintara {

class ListingStore;

struct InstallRequest {
    std::vector<std::string> sources;
    bool dryRun = false; // the plan alone: nothing is written anywhere in the installation
    bool force = false;  // replace another file of a name (kept as a backup), install another game's packages
    bool editIni = false; // apply the ini lines of installer files to the game's ini
    SourceLimits limits;
};

// What an installer file of the download says besides its files.
struct InstallerFacts {
    std::size_t source = 0; // in the download
    bool hasManifest = false;
    Manifest manifest;
    std::optional<UmodCrcCheck> crc; // none when it could not be computed
    // Each Requires=, and whether the installation has it: the game itself (Product=UT2004), an
    // install recorded under the product's name (by this program, or by the game's own installer
    // in System/Manifest.ini), or an installer of this download.
    struct Requirement {
        ManifestRequirement wanted;
        bool met = false;
    };
    std::vector<Requirement> requirements;
};

// One ini line of an installer: the file it is about and what became of it.
struct PlannedIniEdit {
    std::size_t installer = 0; // in InstallOutcome::installers
    std::size_t line = 0;      // in its manifest's iniLines
    std::string path;          // the ini on disk: the game's own ini, or one of System
    bool changed = false;      // applied (with --edit-ini), and the file changed
    std::string problem;       // why it is not applied: its file is no ini of the game, it cannot be written
};

// What one install did, or would do.
struct InstallOutcome {
    enum class Kind {
        Installed, // the record was written (a dry run: the plan was made)
        Nothing,   // nothing to write: every file refused or there already; no record
        Broken,    // a source is broken or hostile: nothing installed (see download, files)
        Failed,    // a write failed, or the installation cannot be used: nothing installed (failure)
        Busy,      // another run works on the installation
    };
    Kind kind = Kind::Nothing;
    std::string failure;
    std::unique_ptr<Download> download;
    std::vector<PlannedFile> files; // one an item of the download
    std::vector<std::string> newFolders;
    InstallRecord record;              // made, or that would be made
    std::string installedAs;           // Nothing: an install that brought every file already (a second run)
    std::vector<std::string> undone;   // interrupted installs undone first, by name
    std::vector<std::string> problems; // what could not be undone of them, or of this run
    AfterCheck check;                  // a real run's packages (written, or there already), as the game loads them
    std::vector<InstallerFacts> installers;
    std::vector<PlannedIniEdit> iniEdits; // every ini line of the installers, in order
    bool iniApplied = false;              // the ini edits were applied (--edit-ini, a real run)
};

// Installs the sources into the installation: the whole run, all or nothing (see the README's
// "Installing downloads"). First any install that a killed run left half done is undone, under a
// lock that keeps other runs out. Then the download is surveyed, each file placed and matched
// against the installation, read (and staged: a real run) and decided by its bytes; the record is
// written Staging before the first file is, Committing before the first rename, Installed at the
// end. The installation's game ini (`userFolder` as the lookups take it) gives the layout.
InstallOutcome InstallDownload(ListingStore& listings, const std::string& installDir, const std::string& userFolder,
                               const StockSet& stock, const InstallRequest& request);

// Undoes, under the lock, each install that a killed run left half done; their names are added to
// *undone, what could not be undone to *problems. False, with *whyNot, when the lock cannot be
// had or the records cannot be read.
bool UndoInterrupted(const std::string& installDir, std::vector<std::string>* undone,
                     std::vector<std::string>* problems, std::string* whyNot);

} // namespace lintara
