#pragma once

#include "install/audit/install_index.h"

#include <cstddef>
#include <string>
#include <vector>

namespace lintara {

// One ServerPackages= line of the [Engine.GameEngine] section of the game's ini: a package that
// the server sends its clients.
struct ServerPackageLine {
    std::string name;        // as the line gives it, in the ANSI code page
    std::size_t earlier = 0; // how many lines before it name the same package (without regard to case)
    Found found;             // where the game finds it; a repeat is not looked up again: no file
};

// The ServerPackages= lines that name a package, in file order.
std::vector<ServerPackageLine> ServerPackageLines(InstallIndex& index);

} // namespace lintara
