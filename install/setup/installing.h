#pragma once

#include "install/setup/after_check.h"
#include "install/setup/install_plan.h"
#include "install/setup/install_record.h"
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
    SourceLimits limits;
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
