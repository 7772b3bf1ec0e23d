#pragma once

#include "analysis/file_output.h"
#include "install/package_check.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lintara {

// One file that must travel with a package.
struct ShipFile {
    std::string path;   // as listed: the package's own path as given; the others relative to the install directory
    std::string source; // the file to read, as the platform's file functions take it
    // Where it goes in the game's layout: its folder relative to the install directory, with "/"
    // ("Maps", "Addons/Textures"; empty for none the game names), and its file name there.
    std::string folder;
    std::string name;
    std::uint64_t size = 0;
    std::string guid; // empty when its header has none or it cannot be read
};

// A package of the closure that cannot travel as the installation holds it.
struct ShipProblem {
    enum class Kind {
        Missing,     // the installation has no file of it
        OnlyInCache, // only the cache holds it, under the name of its GUID
        Outside,     // the file the game loads lies outside the installation
    };
    Kind kind = Kind::Missing;
    std::string package; // its name as the closure spells it (DependencyRow::spelled), UTF-8
    std::string file;    // the file found, relative to the install directory (none when missing)
    // For a cached package: the file it stands for, where it belongs in the game's layout
    // ("Textures/Rocks.utx"), its source the cache file. Its name is the one its cache.ini line
    // gives (as the system names files), which a server wrote: it may be no plain file name.
    ShipFile cached;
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
// that a file of an extension belongs in (".utx": "Textures") names where the package itself and
// a cached package go.
ShipList ShipListOf(const PackageReport& report, const std::function<std::string(std::string_view extension)>& folderFor);

// How the files of a ship list are written out.
enum class ShipLayout {
    Game,       // each in its folder of the game's layout, as it is: a release to unpack into the game
    Compressed, // all in one folder, each as NAME.EXT.uz2: ready for a redirect
};

// Writes one file of a ship list below the folder (WriteOutputBelow): an existing one with its
// GUID is left as it is; another one is replaced only when `replace`. The result's output names
// the file written.
FileResult WriteShipFile(const TargetFolder& folder, const ShipFile& file, ShipLayout layout, bool replace);

} // namespace lintara
