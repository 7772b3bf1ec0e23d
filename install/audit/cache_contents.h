#pragma once

#include "install/audit/install_index.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace lintara {

// One entry of the game's caches: a cache file with the cache.ini line that names it, a line whose
// file is not there, or a file that no line names.
struct CacheEntry {
    enum class Kind {
        Cached,          // a cache file with the line that names it
        LineWithoutFile, // a line whose file is not there
        FileWithoutLine, // a file that no line names (or one that names no file): what it stands for is not known
    };
    enum class Held {
        NotHeld,   // no search folder holds the package
        SameGuid,  // a search folder holds it with the cached file's GUID
        OtherGuid, // a search folder holds it with another GUID
        Unknown,   // a search folder holds it, but a GUID to compare is missing
    };
    Kind kind = Kind::Cached;
    std::string cache;     // the cache's folder
    std::string file;      // the cache file's path, when it is there
    std::string guid;      // the GUID that names it: the line's key, or the file's name up to its dot (ANSI)
    std::string standsFor; // the package file that the line names ("Rocks.utx", ANSI), when there is a line
    std::uint64_t size = 0;
    std::string fileGuid;  // the GUID its header gives; empty when it has none or cannot be read
    Held held = Held::NotHeld; // for a cached file
    std::string heldFile;  // the search folder's file of the package, when one holds it
};

// Every entry of the caches that the game uses, each cache in the game's order, its lines in the
// order of its cache.ini, then its files that no line names.
std::vector<CacheEntry> CacheContents(InstallIndex& index);

// Where a cached package goes when it is copied out of its cache: the folder that the game's
// default search paths give its extension, and the name of the package file it stands for.
struct CacheCopy {
    std::string source; // the cache file
    std::string folder; // "Maps", "Textures", ...
    std::string name;   // "DM-Foo.ut2", as the system names files
};

// Why a cached file cannot be copied out of its cache.
enum class NoCopy {
    UnsafeName, // the line names no plain file name (it would lead elsewhere)
    NoFolder,   // no default search path holds its extension
};

// The copy of a cache entry of a cached file (CacheEntry::Kind::Cached), or why there is none.
std::variant<CacheCopy, NoCopy> CopyOf(const CacheEntry& entry);

// The folder under an install directory where the game's default search paths put a package of
// this file name's extension ("Rocks.utx": "Textures"); empty for an extension they do not hold.
std::string DefaultFolderFor(std::string_view fileName);

} // namespace lintara
