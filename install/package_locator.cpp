#include "install/package_locator.h"

#include "platform/code_page.h"

#include <algorithm>

namespace lintara {

namespace {

// The content folders in search order; each is also the status word of the packages it holds.
constexpr const char* kContentFolders[] = {"System", "Maps", "Textures", "Sounds", "StaticMeshes", "Animations", "Music"};

// A name splits into the folders below a content folder and the name pattern after the last
// separator, "<name>.*"; both are UTF-8, as the listings are matched.
struct SplitName {
    std::string below;
    NamePattern pattern;
};
SplitName SplitPackageName(const std::string& packageName) {
    const std::string name = AnsiToUtf8(packageName);
    const std::size_t separator = name.find_last_of("\\/");
    if (separator == std::string::npos) return {{}, NamePattern(name + ".*")};
    return {name.substr(0, separator), NamePattern(name.substr(separator + 1) + ".*")};
}

} // namespace

std::string RelativeToInstallDir(const std::string& installDir, const std::string& path) {
    std::string relative = path;
    if (!installDir.empty() && path.starts_with(installDir)) {
        relative = path.substr(installDir.size());
        while (!relative.empty() && (relative.front() == '/' || relative.front() == '\\')) relative.erase(0, 1);
        if (relative.size() == path.size() - installDir.size() && !installDir.ends_with('/') && !installDir.ends_with('\\'))
            return path; // the name only begins as the install directory's does
    }
    std::replace(relative.begin(), relative.end(), '\\', '/');
    return relative;
}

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

std::vector<std::string> PackageLocator::SearchedFolders() const {
    std::vector<std::string> paths;
    for (const char* folder : kContentFolders) paths.push_back(installDir_ + "/" + folder);
    return paths;
}

const ListingStore::Folder* PackageLocator::FolderFor(std::size_t index, std::string_view below) {
    if (openedInRound_ != store_.Round()) {
        const std::vector<std::string> paths = SearchedFolders();
        for (std::size_t i = 0; i < contentFolders_.size(); ++i) contentFolders_[i] = store_.Open(paths[i]);
        openedInRound_ = store_.Round();
    }
    const ListingStore::Folder* folder = contentFolders_[index];
    if (!folder || below.empty()) return folder;
    return store_.OpenBelow(*folder, below);
}

PackageLocation PackageLocator::Locate(const std::string& packageName) {
    if (!StaysInsideContentFolder(packageName)) return {kMissing, {}};
    const SplitName name = SplitPackageName(packageName);
    for (std::size_t i = 0; i < std::size(kContentFolders); ++i) {
        const ListingStore::Folder* folder = FolderFor(i, name.below);
        if (!folder) continue;
        PackageLocation location{kContentFolders[i], {}};
        const auto take = [&](const FoundEntry& entry) {
            if (entry.isDirectory) return false;
            location.path = entry.path;
            location.relative = RelativeToInstallDir(installDir_, entry.path);
            return true;
        };
        if (store_.Search(*folder, name.pattern, take)) return location;
    }
    return {kMissing, {}};
}

std::vector<std::string> PackageLocator::FilesFor(const std::string& packageName, const PackageLocation& location) {
    std::vector<std::string> files;
    if (location.IsMissing() || !StaysInsideContentFolder(packageName)) return files;
    const SplitName name = SplitPackageName(packageName);
    for (std::size_t i = 0; i < std::size(kContentFolders); ++i) {
        if (location.status != kContentFolders[i]) continue;
        if (const ListingStore::Folder* folder = FolderFor(i, name.below)) {
            store_.Search(*folder, name.pattern, [&](const FoundEntry& entry) {
                if (!entry.isDirectory) files.push_back(entry.path);
                return false;
            });
        }
    }
    return files;
}

} // namespace lintara
