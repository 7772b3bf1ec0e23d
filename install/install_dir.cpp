#include "install/install_dir.h"

#include "install/game_lookup.h"
#include "platform/text.h"

namespace lintara {

namespace {

bool HoldsAGameFolder(ListingStore& store, const std::string& installDir, const std::string& userFolder) {
    for (const char* folder : kContentFolders)
        if (store.Open(JoinPath(installDir, folder))) return true;
    const std::optional<GameSearch> search = LoadGameSearch(store, installDir, userFolder, nullptr);
    if (!search) return true;
    // Only the folders that the ini puts inside the install directory: not those beside it, nor
    // the user's own cache.
    for (const GameSearch::Folder& folder : search->folders)
        if (!folder.name.starts_with("..") && store.Open(folder.path)) return true;
    for (const GameSearch::Cache& cache : search->caches)
        if (cache.path.starts_with(installDir) && cache.path.find("/..") == std::string::npos && store.Open(cache.path)) return true;
    return false;
}

} // namespace

InstallDirState CheckInstallDir(ListingStore& store, const std::string& installDir, const std::string& userFolder) {
    using Kind = InstallDirState::Kind;
    if (installDir.empty()) return {Kind::EmptyPath, {}};
    FolderState state = store.Probe(installDir);
    switch (state.kind) {
    case FolderState::Kind::Folder:
        return {HoldsAGameFolder(store, installDir, userFolder) ? Kind::Game : Kind::NoGameFolder, {}};
    case FolderState::Kind::EmptyFolder: return {Kind::EmptyFolder, {}};
    case FolderState::Kind::Absent: return {Kind::Absent, {}};
    case FolderState::Kind::NotAFolder: return {Kind::NotAFolder, {}};
    case FolderState::Kind::Unreadable: return {Kind::Unreadable, std::move(state.reason)};
    }
    return {Kind::Absent, {}};
}

} // namespace lintara
