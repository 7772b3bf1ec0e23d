#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lintara {

// One Key=Value line of an ini file.
struct IniEntry {
    std::string key;
    std::string value;
};

// The Key=Value lines of the sections named `section` (without regard to letter case), in file
// order, read as the game writes its ini files: lines end in CR LF or LF, a line "[Name]" starts
// a section (a line that only begins with "[" is an ordinary line), a key runs up to the first
// "=". Spaces and tabs around keys and values are dropped; lines without "=" and lines before the
// first section count for nothing. Time and memory are linear in the text.
std::vector<IniEntry> ReadIniSection(std::string_view text, std::string_view section);

// Where the game looks for packages by name: the [Core.System] section of its ini.
struct GameSearchSettings {
    // The Paths= values in file order, each a folder relative to System and a pattern, such as
    // "../Maps/*.ut2"; the game's defaults when the section has none.
    std::vector<std::string> paths;
    std::string cachePath = "../Cache"; // CachePath, relative to System
    std::string cacheExt = ".uxx";      // CacheExt
};
GameSearchSettings ReadGameSearchSettings(std::string_view iniText);

// The paths the game searches without an ini, in its order.
extern const std::vector<std::string> kDefaultGamePaths;

} // namespace lintara
