#include "install/game_ini.h"

#include "platform/text.h"

namespace lintara {

const std::vector<std::string> kDefaultGamePaths = {
    "../System/*.u",         "../Maps/*.ut2",        "../Textures/*.utx",    "../Sounds/*.uax",
    "../Music/*.umx",        "../StaticMeshes/*.usx", "../Animations/*.ukx", "../Saves/*.uvx",
};

std::vector<IniEntry> ReadIniSection(std::string_view text, std::string_view section) {
    std::vector<IniEntry> entries;
    bool inSection = false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (line.ends_with('\r')) line.remove_suffix(1);
        line = Trimmed(line);
        if (line.size() >= 2 && line.starts_with('[') && line.ends_with(']')) {
            inSection = SameIgnoringAsciiCase(line.substr(1, line.size() - 2), section);
            continue;
        }
        if (!inSection) continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        entries.push_back({std::string(Trimmed(line.substr(0, equals))), std::string(Trimmed(line.substr(equals + 1)))});
    }
    return entries;
}

GameSearchSettings ReadGameSearchSettings(std::string_view iniText) {
    GameSearchSettings settings;
    bool cachePathSeen = false, cacheExtSeen = false;
    for (IniEntry& entry : ReadIniSection(iniText, "Core.System")) {
        if (SameIgnoringAsciiCase(entry.key, "Paths")) {
            settings.paths.push_back(std::move(entry.value));
        } else if (!cachePathSeen && SameIgnoringAsciiCase(entry.key, "CachePath")) {
            settings.cachePath = std::move(entry.value);
            cachePathSeen = true;
        } else if (!cacheExtSeen && SameIgnoringAsciiCase(entry.key, "CacheExt")) {
            settings.cacheExt = std::move(entry.value);
            cacheExtSeen = true;
        }
    }
    if (settings.paths.empty()) settings.paths = kDefaultGamePaths;
    return settings;
}

} // namespace lintara
