#pragma once

#include "install/setup/umod_manifest.h"

#include <string>
#include <vector>

namespace lintara {

// Where an installer file's Manifest.ini sends one file of its directory.
struct InstallerTarget {
    enum class Kind {
        Path,         // to `path`, relative to the game folder, "/" between its folders
        InstallerOwn, // a Copy= or File= line flags it 3: the installer's own
        NotNamed,     // no File= or Copy= line names it: the installer would not copy it
    };
    Kind kind = Kind::NotNamed;
    std::string path;
};

// The target of each path of the directory (as UmodEntry::path has it), in order: the first File=
// or Copy= line whose Src= matches it (without regard to letter case; "*" and "?" as the game's
// file search takes them) sends it to that line's Dest= when it has one and names one file, else
// to its own path. A .uz2 keeps its own path, so that it is inflated under its package's name.
std::vector<InstallerTarget> InstallerTargets(const Manifest& manifest, const std::vector<std::string>& paths);

} // namespace lintara
