#include "cli/game_ini.h"

namespace lintara::cli {

const std::vector<std::string> kDefaultGamePaths = {
    "../System/*.u",         "../Maps/*.ut2",        "../Textures/*.utx",    "../Sounds/*.uax",
    "../Music/*.umx",        "../StaticMeshes/*.usx", "../Animations/*.ukx", "../Saves/*.uvx",
};

namespace {

std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

} // namespace

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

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
            inSection = SameIgnoringCase(line.substr(1, line.size() - 2), section);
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
        if (SameIgnoringCase(entry.key, "Paths")) {
            settings.paths.push_back(std::move(entry.value));
        } else if (!cachePathSeen && SameIgnoringCase(entry.key, "CachePath")) {
            settings.cachePath = std::move(entry.value);
            cachePathSeen = true;
        } else if (!cacheExtSeen && SameIgnoringCase(entry.key, "CacheExt")) {
            settings.cacheExt = std::move(entry.value);
            cacheExtSeen = true;
        }
    }
    if (settings.paths.empty()) settings.paths = kDefaultGamePaths;
    return settings;
}

} // namespace lintara::cli
