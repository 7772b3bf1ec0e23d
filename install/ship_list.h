#pragma once

#include "install/package_check.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lintara {

// One file that must travel with a package.
struct ShipFile {
    std::string path;       // the package's own path as given; the others relative to the install directory
    std::uint64_t size = 0;
    std::string guid;       // empty when its header has none or it cannot be read
};

// A package of the closure that cannot travel as the installation holds it.
struct ShipProblem {
    enum class Kind {
        Missing,     // the installation has no file of it
        OnlyInCache, // only the cache holds it, under the name of its GUID
        Outside,     // the file the game loads lies outside the installation
    };
    Kind kind = Kind::Missing;
    std::string package; // its name, UTF-8
    std::string file;    // the file found, relative to the install directory (none when missing)
    std::string shipAs;  // for a cached package: where it belongs, "Textures/Rocks.utx"
};

// What a mapper ships with a package so that every player can load it: the package itself, then
// each package of its closure that is not stock and that the installation holds, as the game
// loads it, each once. What cannot be shipped so is a problem: the package cannot travel whole.
struct ShipList {
    std::vector<ShipFile> files;
    std::vector<ShipProblem> problems;
};

// The ship list of a package checked as the game loads it, following its dependencies and
// identifying what it found (CheckOptions::recursive and identify, with a stock set). The folder
// that a file of an extension belongs in (".utx": "Textures") names where a cached package must
// go.
ShipList ShipListOf(const PackageReport& report, const std::function<std::string(std::string_view extension)>& folderFor);

} // namespace lintara
