#pragma once

#include "platform/file_search.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace lintara {

// Where a package lies: the status word ("System", "Maps", "Textures", "Sounds", "StaticMeshes",
// "Animations", "Music" or "Missing") and, unless missing, the file that was found.
struct PackageLocation {
    std::string status;
    std::string path;

    bool IsMissing() const { return path.empty(); }
};

inline constexpr const char* kMissing = "Missing";

// Finds packages in the seven content folders under an install directory: for each name, the
// first folder in order that holds a file named as the package with any extension or none.
//
// The locator keeps what it has listed of each folder (see FileSearcher); Revalidate() before
// each check makes that check see every file added, removed or renamed since the one before.
class PackageLocator {
public:
    // Starts a new check.
    void Revalidate();

    PackageLocation Find(const std::string& installDir, const std::string& packageName);

    // The status word alone.
    std::string Locate(const std::string& installDir, const std::string& packageName) {
        return Find(installDir, packageName).status;
    }

    // Every file that the lookup of the name accepts in the content folder where it found the
    // package, in search order: the found file first. Empty for a missing package.
    std::vector<std::string> FilesLike(const std::string& installDir, const std::string& packageName,
                                       const PackageLocation& location);

private:
    // The folder of one content folder's search for a file name: the content folder itself, or one
    // below it when the name holds separators, the last at `separator`. Null when it cannot be
    // searched.
    const FileSearcher::Folder* FolderFor(const std::string& installDir, std::size_t index, const std::string& fileName,
                                          std::size_t separator);

    FileSearcher searcher_;
    // The seven content folders under `openedFor_`, opened in this round (null: not yet).
    std::string openedFor_;
    std::array<const FileSearcher::Folder*, 7> contentFolders_{};
    bool contentFoldersOpen_ = false;
};

// The seven content folders under the install directory, in search order, as the locator names them.
std::vector<std::string> ContentFolderPaths(const std::string& installDir);

// One lookup with a locator of its own, which lists each folder it searches.
std::string Locate(const std::string& installDir, const std::string& packageName);

// Whether a package name stays below the content folder it is looked up in: none of its
// components (split at "\" and "/") climbs to the parent, as "..", and on Windows also "...",
// ".. " and the like, do. A name that climbs is missing everywhere.
bool StaysInsideContentFolder(std::string_view packageName);

// Whether an entry that a search of a content folder yields is a file that counts: neither "."
// nor "..", nor a folder.
bool CountsAsFile(const FoundEntry& entry);

} // namespace lintara
