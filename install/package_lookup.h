#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lintara {

// Where a package lies: in one of the lookup's search folders, in the game's cache, or nowhere;
// unless missing, the file that was found.
struct PackageLocation {
    enum class Kind {
        Missing,
        SearchFolder, // the folder at `folder` among the lookup's search folders
        Cache,        // only the game's cache holds it
    };
    Kind kind = Kind::Missing;
    std::size_t folder = 0; // for SearchFolder: its index, in the lookup's order (PackageLookup::FolderName)
    std::string path;
    // The file found, relative to the install directory with "/" between its folders; as found,
    // when it lies elsewhere (a folder that the game's ini puts beside the installation).
    std::string relative;
    // For a package that only the game's cache holds: the file name that its cache.ini gives it
    // ("Rocks.utx"), which is the file it stands for.
    std::string cachedAs;

    bool IsMissing() const { return kind == Kind::Missing; }
};

// The path relative to the install directory, as PackageLocation::relative gives it.
std::string RelativeToInstallDir(const std::string& installDir, const std::string& path);

// Finds packages by name in a game installation. The dialog's lookup searches the seven content
// folders for a file of the name with any extension (PackageLocator); the game's own searches
// the folders of its ini's search paths and its caches (GameLookup).
class PackageLookup {
public:
    virtual ~PackageLookup() = default;

    // Starts a new check, which sees the folders (and the files that say where to look) as they
    // are now. False, with *whyNot, when what says where to look cannot be read.
    virtual bool Revalidate(std::string* whyNot = nullptr) = 0;
    // Where the package of this name (lower-cased, in the ANSI code page) lies, as the last
    // Revalidate() found the installation.
    virtual PackageLocation Locate(const std::string& packageName) = 0;
    // The files to try, in order, when a found package is read: the file found first, then the
    // others that the lookup would accept in its place, if any.
    virtual std::vector<std::string> FilesFor(const std::string& packageName, const PackageLocation& location) = 0;
    // The folders it searches, in its order, for messages.
    virtual std::vector<std::string> SearchedFolders() const = 0;
    // The search folder at this index (PackageLocation::folder) as the reports name it, relative
    // to the install directory with "/": "Textures", "Addons/Textures".
    virtual std::string FolderName(std::size_t folder) const = 0;
};

// Whether a package name stays below the folder it is looked up in: none of its components
// (split at "\" and "/") climbs to the parent, as "..", and on Windows also "...", ".. " and the
// like, do. A name that climbs is missing everywhere.
bool StaysInsideContentFolder(std::string_view packageName);

} // namespace lintara
