#include "platform/game_places.h"

#include "platform/text.h"
#include "platform/win32/separator.h"

#include <cstddef>

namespace lintara {

namespace {

// Where Steam keeps the folder it is installed in, for the user who runs it.
constexpr const char* kSteamKeyPath = "Software\\Valve\\Steam";
constexpr const char* kSteamValueName = "SteamPath";
// The longest path the system's ANSI functions take, its terminating zero included.
constexpr std::size_t kSteamValueCapacity = 260;

// The Steam folder that the store names, "/" written as "\"; empty when it names none.
std::string SteamFolder(const SettingsStore& store) {
    const auto key = store.OpenKey(SettingsStore::Root::User, kSteamKeyPath);
    if (!key) return {};
    const auto bytes = key->QueryValue(kSteamValueName, kSteamValueCapacity);
    if (!bytes) return {};
    // Whatever type the value has, its bytes up to the first zero byte are the text.
    std::string folder = bytes->substr(0, bytes->find('\0'));
    if (!IsAbsolutePath(folder)) return {};
    for (char& c : folder)
        if (c == '/') c = '\\';
    while (folder.size() > 3 && folder.back() == '\\') folder.pop_back();
    return folder;
}

} // namespace

std::vector<DefaultPlace> DefaultPlaces(const SettingsStore& store) {
    using Kind = DefaultPlace::Kind;
    std::vector<DefaultPlace> places{{Kind::GameFolder, "C:\\UnrealTournament2004"}, {Kind::GameFolder, "C:\\ut2004"}};
    if (std::string steam = SteamFolder(store); !steam.empty()) places.push_back({Kind::SteamFolder, std::move(steam)});
    return places;
}

bool IsAbsolutePath(std::string_view path) {
    const bool drive = path.size() >= 3 && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
                       path[1] == ':' && IsSeparator(path[2]);
    if (!drive) return false;
    for (const char c : path.substr(3))
        if (static_cast<unsigned char>(c) < 0x20 || std::string_view("<>:\"|?*").find(c) != std::string_view::npos)
            return false;
    return true;
}

std::string PathBelow(std::string_view folder, std::string_view relative) {
    while (!folder.empty() && IsSeparator(folder.back())) folder.remove_suffix(1);
    std::string path(folder);
    for (const std::string_view component : Split(relative, "/")) {
        if (component.empty()) continue;
        path += '\\';
        path += component;
    }
    return path;
}

std::string GameUserFolder() { return {}; }

} // namespace lintara
