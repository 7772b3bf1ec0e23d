#pragma once

#include "install/listing/listing_store.h"
#include "install/located_names.h"
#include "install/package_lookup.h"

#include <array>
#include <string>
#include <vector>

namespace lintara {

// Finds packages in the seven content folders under an install directory: for each name, the
// first folder in order ("System", "Maps", "Textures", "Sounds", "StaticMeshes", "Animations",
// "Music") that holds a file named as the package with any extension or none, as the Windows file
// search matches "<install directory>\<folder>\<name>.*": letter case ignored, "*" and "?" in the
// name keep their wildcard meaning, and a "\" or "/" in it leads into a folder below.
class PackageLocator final : public PackageLookup {
public:
    // The install directory is used as it stands; it may be empty or end in a separator.
    PackageLocator(ListingStore& store, std::string installDir) : store_(store), installDir_(std::move(installDir)) {}

    bool Revalidate(std::string* = nullptr) override {
        store_.Revalidate();
        return true;
    }
    PackageLocation Locate(const std::string& packageName) override;
    // Every file that the lookup accepts in the content folder where it found the package, in
    // listing order: the found file first.
    std::vector<std::string> FilesFor(const std::string& packageName, const PackageLocation& location) override;
    std::vector<std::string> SearchedFolders() const override;
    std::string FolderName(std::size_t folder) const override;

private:
    PackageLocation Find(const std::string& packageName);
    // The content folder of this round at the index, and below it the folder of the name's
    // separators; null when there is none.
    const ListingStore::Folder* FolderFor(std::size_t index, std::string_view below);

    ListingStore& store_;
    std::string installDir_;
    std::array<const ListingStore::Folder*, 7> contentFolders_{};
    std::uint64_t openedInRound_ = 0; // 0: none yet
    LocatedNames located_;
};

} // namespace lintara
