/*
 * Collects the ServerPackages= lines of the game ini's [Engine.GameEngine] section in file order,
 * skipping empty values, and looks up where the game finds each package.
 */
#include "install/audit/server_packages.h"

#include "install/game_ini.h"
#include "platform/code_page.h"
#include "platform/text.h"

#include <algorithm>

namespace lintara {

std::vector<ServerPackageLine> ServerPackageLines(InstallIndex& index) {
    std::vector<ServerPackageLine> lines;
    std::vector<std::string> seen;
    for (const IniEntry& entry : ReadIniSection(index.Search().iniText, "Engine.GameEngine")) {
        if (!SameIgnoringAsciiCase(entry.key, "ServerPackages") || entry.value.empty()) continue;
        std::string name = entry.value;
        LowerCaseAnsi(name);
        // seen holds each earlier line's lower-cased name, so a "MyPkg" line after a "mypkg" line
        // gets earlier 1.
        ServerPackageLine line{entry.value, static_cast<std::size_t>(std::count(seen.begin(), seen.end(), name)), {}};
        line.found = line.earlier == 0 ? index.Find(name) : Found{true, std::nullopt};
        seen.push_back(std::move(name));
        lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace lintara
