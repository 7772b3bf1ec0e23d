#pragma once

#include "install/setup/placement.h"
#include "install/sources/download.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lintara {

class InstallTree;
class StockSet;
struct InstallRecord;

// What the bytes of a file of a download showed when they were read.
struct ContentFacts {
    bool read = false;      // every byte was read (and, for a real run, staged and checked)
    std::uint64_t size = 0; // of what is installed (a .uz2's package)
    std::string sha256;
    bool isPackage = false;
    std::uint16_t version = 0; // the package's file version (low 16 bits)
    std::string guid;          // empty for a package without one
    bool executable = false;   // it starts as a Windows or Linux program does
    std::string problem;       // why it could not be read (a broken .uz2), empty when it could
};

// One entry of a download and what becomes of it.
struct PlannedFile {
    std::size_t item = 0; // in the download
    Placement placement;
    enum class Decision {
        Install, // new in its place
        Replace, // with --force: the file there is kept as a backup, this one takes its place
        Same,    // the installation holds it already (a package of its GUID, or the same bytes)
        Refused, // never installed: placement.refusal, or conflict
        Opened,  // an archive or installer file, whose own entries follow
        Skipped, // a folder's entry
        Hostile, // a name that could reach outside the installation: nothing is installed
    };
    Decision decision = Decision::Skipped;
    enum class Conflict {
        None,
        Clash,         // another entry of the download goes to the same place (clashWith), with other bytes
        OtherCase,     // another entry of one source has the same path in other letter case (clashWith)
        OtherGuid,     // the installation holds a package of the name with another GUID (existingGuid)
        OtherBytes,    // the installation holds a file of the name with other bytes
        Stock,         // the installation's file of the name is a stock package: never replaced
        ModifiedStock, // a stock package's name with another GUID than the stock one (stockGuid)
        OtherGame,     // a package of another game or engine generation (its version)
        NotAPackage,   // a package's name, but no package (or a .uz2 that is broken: content.problem)
        Program,       // its bytes are a program's
        NotAFile,      // the installation holds a folder, a link or a device under its name
        Blocked,       // a folder on its way is a file or a link in the installation (blockedBy)
        NoSuchName,    // its name has no place in this system's code page
    };
    Conflict conflict = Conflict::None;
    std::optional<std::size_t> clashWith; // the other entry's index in the plan
    std::string target;                   // relative to the install directory, as the installation spells it
    std::string blockedBy;
    std::string existingGuid;
    std::string stockGuid;
    std::vector<std::string> broughtBy; // the installs whose records list the file that is there
    ContentFacts content;

    // Whether it takes part in the install: written (Install, Replace), or recorded as brought by
    // other installs too (Same with broughtBy).
    bool Writes() const { return decision == Decision::Install || decision == Decision::Replace; }
};

// Where each entry of the download goes, by its path alone: placement, hostile names, links and
// what else is never a file, and entries of one download that go to one place. The sources' own
// failures are not looked at.
std::vector<PlannedFile> PlanFiles(const std::vector<DownloadSource>& sources, const std::vector<DownloadItem>& items,
                                   const GameLayout& layout);
inline std::vector<PlannedFile> PlanFiles(const Download& download, const GameLayout& layout) {
    return PlanFiles(download.Sources(), download.Items(), layout);
}

// Matches the planned files against the installation as it is: each target spelled as the
// installation spells its folders and its file, a target that holds no file, or a folder on its way
// that is none, refused. The folders that the install will make are added to *newFolders, each
// after those above it.
void MatchInstallation(std::vector<PlannedFile>& files, InstallTree& tree, std::vector<std::string>* newFolders);

// The decisions that need the bytes: another game's package, a program, no package under a
// package's name, a stock package, and a file of the name already there (the same, or another:
// refused without `force`, replaced with it, a stock package never). A file that is there the same
// is Same, with the installs whose records list it. `laterGame` allows packages of other games.
void DecideByContent(std::vector<PlannedFile>& files, InstallTree& tree, const StockSet& stock,
                     const std::vector<InstallRecord>& records, bool force);

// From this version on (low 16 bits) a package may be the game's: older ones are of the games
// before it on the same engine (Unreal, Unreal Tournament: 61 to 69); the game's own and its
// predecessor's content is of versions 100 to 128.
inline constexpr std::uint16_t kFirstGameVersion = 100;

} // namespace lintara
