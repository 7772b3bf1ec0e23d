/*
 * Looks up a package name in the seven content folders under an install directory, in a fixed
 * order, and reports the first folder whose search finds a file named as the package with any
 * extension. A name that holds separators is searched in the subfolder its path gives. Any other
 * name uses the seven content folders, which are opened once and reused until Revalidate runs or
 * the install directory changes. A name with a component that climbs to the parent is never
 * searched. FilesLike repeats the search in the folder that Find reported and collects every
 * match.
 */
#include "analysis/package_locator.h"

#include "platform/code_page.h"

#include <algorithm>

namespace lintara {

namespace {

// Pairs a folder's path segment, which has a separator at both ends, with the status word that a
// find there reports.
struct ContentFolder {
    const char* segment;
    const char* status;
};

// The order is the search order: a package in both System and Maps reports System.
// ContentFolderPaths and contentFolders_ index the folders in the same order.
constexpr ContentFolder kContentFolders[] = {
    {"\\System\\", "System"},       {"\\Maps\\", "Maps"},
    {"\\Textures\\", "Textures"},   {"\\Sounds\\", "Sounds"},
    {"\\StaticMeshes\\", "StaticMeshes"}, {"\\Animations\\", "Animations"},
    {"\\Music\\", "Music"},
};

// The file name of a package in code-page text.
std::string FileNameOf(const std::string& packageName) { return AnsiToFileName(packageName); }

// A package's search pattern in a content folder is the install directory, the folder's segment,
// the name and ".*", put together as they are. It is searched as the folder up to its last
// separator and the name pattern after it.
std::size_t LastSeparator(const std::string& fileName) { return fileName.find_last_of("\\/"); }

// With no separator the whole file name becomes the pattern; with one, only the part after it
// does, so "a\b" gives "b.*".
NamePattern NamePatternOf(const std::string& fileName, std::size_t separator) {
    return NamePattern((separator == std::string::npos ? fileName : fileName.substr(separator + 1)) + ".*");
}

} // namespace

bool StaysInsideContentFolder(std::string_view packageName) {
    std::size_t start = 0;
    // The loop also checks the part after the last separator, which may be empty. An empty name is
    // one empty component and stays inside.
    while (start <= packageName.size()) {
        std::size_t end = packageName.find_first_of("\\/", start);
        if (end == std::string_view::npos) end = packageName.size();
        const std::string_view component = packageName.substr(start, end - start);
        // Windows drops the dots and spaces that end a component, so "..." and ".. " climb too.
        const bool dotsAndSpaces = component.find_first_not_of(". ") == std::string_view::npos;
        // A component climbs only when it is made of dots and spaces and has at least two dots:
        // "." and " . " pass, while ".." and ". ." are refused.
        if (dotsAndSpaces && std::count(component.begin(), component.end(), '.') >= 2) return false;
        start = end + 1;
    }
    return true;
}

bool CountsAsFile(const FoundEntry& entry) { return entry.name != "." && entry.name != ".." && !entry.isDirectory; }

void PackageLocator::Revalidate() {
    searcher_.Revalidate();
    // Dropping the opened folders makes the next lookup open them again through the revalidated
    // searcher.
    contentFoldersOpen_ = false;
}

const FileSearcher::Folder* PackageLocator::FolderFor(const std::string& installDir, std::size_t index,
                                                     const std::string& fileName, std::size_t separator) {
    const ContentFolder& folder = kContentFolders[index];
    // A subfolder named in the package name is opened on every call and is not kept in
    // contentFolders_.
    if (separator != std::string::npos)
        return searcher_.Open(installDir + folder.segment + fileName.substr(0, separator));
    // The folders are opened again when Revalidate has dropped them or when they belong to another
    // install directory. paths[i] matches kContentFolders[i] because both follow the same order.
    if (!contentFoldersOpen_ || openedFor_ != installDir) {
        openedFor_ = installDir;
        contentFolders_.fill(nullptr);
        const std::vector<std::string> paths = ContentFolderPaths(installDir);
        for (std::size_t i = 0; i < contentFolders_.size(); ++i) contentFolders_[i] = searcher_.Open(paths[i]);
        contentFoldersOpen_ = true;
    }
    return contentFolders_[index];
}

PackageLocation PackageLocator::Find(const std::string& installDir, const std::string& packageName) {
    if (StaysInsideContentFolder(packageName)) {
        const std::string fileName = FileNameOf(packageName);
        const std::size_t separator = LastSeparator(fileName);
        const NamePattern pattern = NamePatternOf(fileName, separator);
        for (std::size_t i = 0; i < std::size(kContentFolders); ++i) {
            const FileSearcher::Folder* folder = FolderFor(installDir, i, fileName, separator);
            if (!folder) continue;
            // The status is set before the search, and the path is set only when take accepts an
            // entry.
            PackageLocation location{kContentFolders[i].status, {}};
            const auto take = [&](const FoundEntry& entry) {
                if (!CountsAsFile(entry)) return false;
                location.path = entry.path;
                return true;
            };
            if (searcher_.Search(*folder, pattern, take)) return location;
        }
    }
    // A name that climbs and a name found in no folder both give Missing with an empty path.
    return {kMissing, {}};
}

std::vector<std::string> PackageLocator::FilesLike(const std::string& installDir, const std::string& packageName,
                                                   const PackageLocation& location) {
    std::vector<std::string> files;
    if (location.IsMissing() || !StaysInsideContentFolder(packageName)) return files;
    const std::string fileName = FileNameOf(packageName);
    const std::size_t separator = LastSeparator(fileName);
    for (std::size_t i = 0; i < std::size(kContentFolders); ++i) {
        // Only the folder whose status matches the found location is searched again.
        if (location.status != kContentFolders[i].status) continue;
        if (const FileSearcher::Folder* folder = FolderFor(installDir, i, fileName, separator)) {
            searcher_.Search(*folder, NamePatternOf(fileName, separator), [&](const FoundEntry& entry) {
                // Returning false lets the search go on, so every matching file is gathered in
                // search order.
                if (CountsAsFile(entry)) files.push_back(entry.path);
                return false;
            });
        }
    }
    return files;
}

std::vector<std::string> ContentFolderPaths(const std::string& installDir) {
    std::vector<std::string> paths;
    for (const ContentFolder& folder : kContentFolders) {
        std::string segment = folder.segment;
#ifndef _WIN32
        segment[0] = '/'; // as the folder is named in messages; the search takes either separator
#endif
        // Drops the trailing separator: "\Maps\" becomes installDir + "\Maps", or "/Maps" off
        // Windows.
        paths.push_back(installDir + segment.substr(0, segment.size() - 1));
    }
    return paths;
}

std::string Locate(const std::string& installDir, const std::string& packageName) {
    return PackageLocator().Locate(installDir, packageName);
}

} // namespace lintara
