#pragma once

#include "install/install_index.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lintara {

// One entry of the game's caches: a cache file with the cache.ini line that names it, a line whose
// file is not there, or a file that no line names.
struct CacheEntry {
    enum class Held {
        NotHeld,   // no search folder holds the package
        SameGuid,  // a search folder holds it with the cached file's GUID
        OtherGuid, // a search folder holds it with another GUID
        Unknown,   // a search folder holds it, but a GUID to compare is missing
    };
    std::string cache;     // the cache's folder
    std::string file;      // the cache file's path; empty for a line whose file is not there
    std::string guid;      // the GUID that names it: the line's key, or the file's name up to its dot (ANSI)
    std::string standsFor; // the package file that the line names ("Rocks.utx", ANSI); empty without a line
    std::uint64_t size = 0;
    std::string fileGuid;  // the GUID its header gives; empty when it has none or cannot be read
    Held held = Held::NotHeld;
    std::string heldFile;  // the search folder's file of the package, when one holds it
};

// Every entry of the caches that the game uses, each cache in the game's order, its lines in the
// order of its cache.ini, then its files that no line names.
std::vector<CacheEntry> CacheContents(InstallIndex& index);

// The folder under an install directory where the game's default search paths put a package of
// this file name's extension ("Rocks.utx": "Textures"); empty for an extension they do not hold.
std::string DefaultFolderFor(std::string_view fileName);

} // namespace lintara
