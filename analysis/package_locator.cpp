#include "analysis/package_locator.h"

#include "platform/code_page.h"

#include <algorithm>

namespace lintara {

namespace {

struct ContentFolder {
    const char* segment;
    const char* status;
};

constexpr ContentFolder kContentFolders[] = {
    {"\\System\\", "System"},       {"\\Maps\\", "Maps"},
    {"\\Textures\\", "Textures"},   {"\\Sounds\\", "Sounds"},
    {"\\StaticMeshes\\", "StaticMeshes"}, {"\\Animations\\", "Animations"},
    {"\\Music\\", "Music"},
};

// The search pattern of a package in one content folder, built by plain concatenation: the
// install directory, the folder's segment, the name as file names are written, ".*".
std::string SearchPattern(const std::string& installDir, const ContentFolder& folder, const std::string& packageName) {
    return installDir + folder.segment + AnsiToFileName(packageName) + ".*";
}

} // namespace

bool StaysInsideContentFolder(std::string_view packageName) {
    std::size_t start = 0;
    while (start <= packageName.size()) {
        std::size_t end = packageName.find_first_of("\\/", start);
        if (end == std::string_view::npos) end = packageName.size();
        const std::string_view component = packageName.substr(start, end - start);
        // Windows drops the dots and spaces that end a component, so "..." and ".. " climb too.
        const bool dotsAndSpaces = component.find_first_not_of(". ") == std::string_view::npos;
        if (dotsAndSpaces && std::count(component.begin(), component.end(), '.') >= 2) return false;
        start = end + 1;
    }
    return true;
}

bool CountsAsFile(const FoundEntry& entry) { return entry.name != "." && entry.name != ".." && !entry.isDirectory; }

PackageLocation PackageLocator::Find(const std::string& installDir, const std::string& packageName) {
    if (StaysInsideContentFolder(packageName)) {
        for (const ContentFolder& folder : kContentFolders) {
            PackageLocation location{folder.status, {}};
            const auto take = [&](const FoundEntry& entry) {
                if (!CountsAsFile(entry)) return false;
                location.path = entry.path;
                return true;
            };
            if (searcher_.Search(SearchPattern(installDir, folder, packageName), take)) return location;
        }
    }
    return {kMissing, {}};
}

std::vector<std::string> PackageLocator::FilesLike(const std::string& installDir, const std::string& packageName,
                                                   const PackageLocation& location) {
    std::vector<std::string> files;
    if (location.IsMissing() || !StaysInsideContentFolder(packageName)) return files;
    for (const ContentFolder& folder : kContentFolders) {
        if (location.status != folder.status) continue;
        searcher_.Search(SearchPattern(installDir, folder, packageName), [&](const FoundEntry& entry) {
            if (CountsAsFile(entry)) files.push_back(entry.path);
            return false;
        });
    }
    return files;
}

std::string Locate(const std::string& installDir, const std::string& packageName) {
    return PackageLocator().Locate(installDir, packageName);
}

} // namespace lintara
