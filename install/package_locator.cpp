/*
 * Answers package lookups from the listing store's folder listings rather than per-name file
 * calls. Locate caches each answer per store round and calls Find only on a miss. Find tries each
 * content folder in order and keeps the first file matching "<name>.*". FolderFor reopens the
 * content folders whenever the store's round has moved on, so lookups see the folders as the last
 * Revalidate left them.
 */
#include "install/package_locator.h"

#include "install/install_dir.h"

#include "platform/code_page.h"


namespace lintara {

namespace {

// A name splits into the folders below a content folder and the name pattern after the last
// separator, "<name>.*"; both are UTF-8, as the listings are matched.
struct SplitName {
    std::string below;
    NamePattern pattern;
};
// The name is converted to UTF-8 before splitting: "Addons\Rocks" gives below "Addons" and pattern
// "Rocks.*". A name without a separator searches the content folder itself.
SplitName SplitPackageName(const std::string& packageName) {
    const std::string name = AnsiToUtf8(packageName);
    const std::size_t separator = name.find_last_of("\\/");
    if (separator == std::string::npos) return {{}, NamePattern(name + ".*")};
    return {name.substr(0, separator), NamePattern(name.substr(separator + 1) + ".*")};
}

} // namespace

std::vector<std::string> PackageLocator::SearchedFolders() const {
    std::vector<std::string> paths;
    for (const char* folder : kContentFolders) paths.push_back(installDir_ + "/" + folder);
    return paths;
}

std::string PackageLocator::FolderName(std::size_t folder) const { return kContentFolders.at(folder); }

const ListingStore::Folder* PackageLocator::FolderFor(std::size_t index, std::string_view below) {
    // openedInRound_ starts at 0, so the first call opens every content folder. After that they
    // are reopened only when the store's round changes.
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
    return located_.Get(store_.Round(), packageName, [&](const std::string& name) { return Find(name); });
}

PackageLocation PackageLocator::Find(const std::string& packageName) {
    if (!StaysInsideContentFolder(packageName)) return {};
    const SplitName name = SplitPackageName(packageName);
    // For a plain name with no wildcard and no subfolder, every content folder's listing is first
    // asked to prefetch the folded pattern, before the in-order search below.
    if (name.below.empty() && name.pattern.GetForm() != NamePattern::Form::Wildcards)
        for (std::size_t i = 0; i < std::size(kContentFolders); ++i)
            if (const ListingStore::Folder* folder = FolderFor(i, {})) folder->listing->Prefetch(name.pattern.Folded());
    for (std::size_t i = 0; i < std::size(kContentFolders); ++i) {
        const ListingStore::Folder* folder = FolderFor(i, name.below);
        if (!folder) continue;
        PackageLocation location{PackageLocation::Kind::SearchFolder, i, {}, {}, {}};
        const auto take = [&](const FoundEntry& entry) {
            // Returning true ends the search at the first file. Directories are passed over, so a
            // folder named like the package is never taken.
            if (entry.isDirectory) return false;
            location.path = entry.path;
            location.relative = RelativeToInstallDir(installDir_, entry.path);
            return true;
        };
        if (store_.Search(*folder, name.pattern, take)) return location;
    }
    return {};
}

std::vector<std::string> PackageLocator::FilesFor(const std::string& packageName, const PackageLocation& location) {
    std::vector<std::string> files;
    if (location.kind != PackageLocation::Kind::SearchFolder || location.folder >= std::size(kContentFolders) ||
        !StaysInsideContentFolder(packageName))
        return files;
    const SplitName name = SplitPackageName(packageName);
    if (const ListingStore::Folder* folder = FolderFor(location.folder, name.below)) {
        // The callback returns false for every entry, so the search runs through all matches and
        // collects the files in listing order.
        store_.Search(*folder, name.pattern, [&](const FoundEntry& entry) {
            if (!entry.isDirectory) files.push_back(entry.path);
            return false;
        });
    }
    return files;
}

} // namespace lintara
