#pragma once

#include "platform/settings_store.h"

#include <string>
#include <string_view>
#include <vector>

namespace lintara {

// A place where an installer of the game puts it by default: either the game's folder itself,
// written as it is taken, or a Steam folder, whose libraries each may hold the game in
// steamapps/common/Unreal Tournament 2004.
struct DefaultPlace {
    enum class Kind { GameFolder, SteamFolder };
    Kind kind = Kind::GameFolder;
    std::string path; // absolute, without a trailing separator (a drive's root keeps its own)

    friend bool operator==(const DefaultPlace&, const DefaultPlace&) = default;
};

// This platform's default places, in the order they are tried.
//
// On POSIX: the community installer's $XDG_DATA_HOME/OldUnreal/UT2004 (~/.local/share when the
// variable is unset, empty or relative), the Steam folders ~/.local/share/Steam and ~/.steam/steam,
// then the original Linux installer's /usr/local/games/ut2004. The store is not used.
//
// On Windows: the community installer's C:\UnrealTournament2004, the original installer's
// C:\UT2004 (taken as C:\ut2004, as earlier releases saved it), then the Steam folder that
// SteamPath of Software\Valve\Steam in the store's user root names, with its "/" written as "\".
// A SteamPath that is absent, over 260 bytes with its terminating zero, or no absolute path
// gives no place.
std::vector<DefaultPlace> DefaultPlaces(const SettingsStore& store);

// Whether the path is absolute on this platform, so that nothing relative to the current
// directory is ever looked at: "/..." on POSIX; on Windows "X:\..." or "X:/...", without control
// characters or any of <>:"|?* (which no Windows path holds) past the drive. A share's path
// ("\\server\share") does not count there: looking at a server that is away waits on the network.
bool IsAbsolutePath(std::string_view path);

// A path below a folder, as this platform writes it: the folder without its trailing separators,
// then each "/"-separated component of `relative` after this platform's separator ("/" on
// POSIX, "\" on Windows).
std::string PathBelow(std::string_view folder, std::string_view relative);

// The folder where the game keeps this user's own System and Cache folders: ~/.ut2004 on POSIX;
// none (empty) on Windows, where the game keeps them in its own folder.
std::string GameUserFolder();

} // namespace lintara
