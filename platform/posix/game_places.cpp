/*
 * Lists the default folders to look in, in order: one below the XDG data folder, two below the
 * home folder marked as Steam folders, and a fixed system path. It also joins paths with single
 * slashes.
 */
#include "platform/game_places.h"

#include "platform/posix/home_folder.h"
#include "platform/text.h"

namespace lintara {

std::vector<DefaultPlace> DefaultPlaces(const SettingsStore&) {
    using Kind = DefaultPlace::Kind;
    std::vector<DefaultPlace> places;
    const std::string home = HomeFolder();
    std::string data = FolderFromEnvironment("XDG_DATA_HOME");
    // As the XDG rules give it, .local/share in the home folder stands in when XDG_DATA_HOME is
    // unset or relative.
    if (data.empty() && !home.empty()) data = PathBelow(home, ".local/share");
    if (!data.empty()) places.push_back({Kind::GameFolder, PathBelow(data, "OldUnreal/UT2004")});
    if (!home.empty()) {
        places.push_back({Kind::SteamFolder, PathBelow(home, ".local/share/Steam")});
        places.push_back({Kind::SteamFolder, PathBelow(home, ".steam/steam")});
    }
    places.push_back({Kind::GameFolder, "/usr/local/games/ut2004"});
    return places;
}

bool IsAbsolutePath(std::string_view path) { return path.starts_with('/'); }

std::string PathBelow(std::string_view folder, std::string_view relative) {
    while (!folder.empty() && folder.back() == '/') folder.remove_suffix(1);
    std::string path(folder);
    for (const std::string_view component : Split(relative, "/")) {
        if (component.empty()) continue;
        path += '/';
        path += component;
    }
    return path;
}

std::string GameUserFolder() {
    const std::string home = HomeFolder();
    return home.empty() ? std::string() : PathBelow(home, ".ut2004");
}

} // namespace lintara
