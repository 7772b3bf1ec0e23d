#pragma once

#include "install/game_ini.h"
#include "install/listing/listing_store.h"
#include "install/located_names.h"
#include "install/package_lookup.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lintara {

// Where the game looks for a package by name: the folders of its search paths in their order,
// then its cache folders.
struct GameSearch {
    struct Folder {
        std::string path;      // on disk, below the install directory unless the ini climbs out of it
        std::string name;      // as the ini names it, relative to the install directory, with "/"
        std::string extension; // the pattern's, with its dot: a package is the file name + extension
    };
    struct Cache {
        std::string path;
        std::string iniPath;           // its cache.ini; empty when it has none
        std::vector<IniEntry> entries; // the GUID=FileName lines of its cache.ini
        // The indexes of the entries by the package each names (its file name up to the first
        // dot, lower-cased in the ANSI code page), in file order.
        std::unordered_map<std::string, std::vector<std::size_t>> byPackage;
    };
    // A file that was read, as it was when it was read.
    struct ReadFile {
        std::string path;
        FileStamp stamp;
        std::int64_t readAt = 0;
    };
    std::string iniPath; // the ini that gave them; empty: the game's defaults
    std::string iniText; // its whole text, as it was read
    std::vector<Folder> folders;
    std::vector<Cache> caches;
    std::string cacheExt;
    std::vector<ReadFile> read; // the ini and the cache.ini files
};

// Reads where the game looks for packages: the [Core.System] section of System/UT2004.ini under
// the user's game folder (GameUserFolder) when that exists, else under the install directory, and
// each cache folder's cache.ini. A Paths= line whose pattern is not "*" and an extension, or whose
// folder is absolute, is passed over; so is an absolute CachePath. Empty when an ini or a
// cache.ini is there but cannot be read or is over 16 MiB; then *whyNot names it and tells why.
std::optional<GameSearch> LoadGameSearch(ListingStore& store, const std::string& installDir, const std::string& userFolder,
                                         std::string* whyNot);

// Whether a name may stand for one file in one folder: not empty, no separator, no wildcard, and
// no climbing. Only such names are looked up in a folder.
bool IsPlainFileName(std::string_view name);

// The first file (no folder) of the folder whose name is `fileName` (UTF-8) but for letter case,
// as the lookup compares names; none when the folder is none or the name is not plain.
std::optional<FoundEntry> FindFile(ListingStore& store, const ListingStore::Folder* folder, const std::string& fileName);

// The package that a file name stands for, as the game names packages: the name up to its first
// dot ("Rocks" of "Rocks.utx", "Dotted" of "Dotted.v2.u").
std::string_view PackageNameOf(std::string_view fileName);

// The same lower-cased in the ANSI code page, as the lookups take package names.
std::string CachedPackageName(std::string_view fileName);

// Whether the folder is one of the search's caches, or lies in one (IsSameOrBelow): a folder that
// the programs never write.
bool IsInACache(const std::string& folder, const GameSearch& search);

// Finds packages as the game finds them by name: the first search path whose folder holds the
// file named as the package with the path's extension (names and folders without regard to letter
// case), else a cache folder whose cache.ini names a file of the package's name (up to its first
// dot, without regard to case) under a GUID whose file GUID + CacheExt it holds, else missing.
// A name that would climb out of a folder, or that holds "*" or "?", is missing; so is a cache
// entry whose GUID and CacheExt do not make a plain file name.
//
// The ini and the cache.ini files are read by the first Revalidate() and read again by a later
// one when one of them changed, came or went, by the rule of the kept listings: its stamp moved,
// or it was read less than two seconds after it last changed.
class GameLookup final : public PackageLookup {
public:
    // The game under the install directory, with the user's own game folder beside it (empty for
    // none).
    GameLookup(ListingStore& store, std::string installDir, std::string userFolder)
        : store_(store), installDir_(std::move(installDir)), userFolder_(std::move(userFolder)) {}

    bool Revalidate(std::string* whyNot = nullptr) override;
    PackageLocation Locate(const std::string& packageName) override;
    // The file the game would load, alone.
    std::vector<std::string> FilesFor(const std::string& packageName, const PackageLocation& location) override;
    std::vector<std::string> SearchedFolders() const override;
    // The search path's folder as the ini names it (GameSearch::Folder::name).
    std::string FolderName(std::size_t folder) const override;
    // Where a package of this extension (with its dot) lies: the folder of the first search path
    // of that extension, as the ini names it ("Textures" for ".utx"); empty when none has it.
    std::string FolderFor(std::string_view extension) const;
    // Where the last Revalidate() found that the game looks.
    const GameSearch& Search() const { return search_; }

private:
    PackageLocation Find(const std::string& packageName);
    // Whether the files that the search was read from are still those, as they were.
    bool StillCurrent();
    // The search's folders and then its caches as this round opened them (null: none to search).
    const std::vector<const ListingStore::Folder*>& OpenedFolders();

    ListingStore& store_;
    std::string installDir_;
    std::string userFolder_;
    GameSearch search_;
    bool loaded_ = false;
    std::vector<const ListingStore::Folder*> opened_;
    std::uint64_t openedInRound_ = 0; // 0: none yet
    LocatedNames located_;
};

} // namespace lintara
