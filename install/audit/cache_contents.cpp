/*
 * Lists every entry of the game's caches and works out where a cached package would go if copied
 * out of its cache. CacheContents walks the caches in the game's order and turns each cache.ini
 * line that the index holds into an entry, then adds the cache's files that no line names.
 * TellHeld compares a cached file's header GUID with that of the search folder's file of the same
 * package. CopyOf and DefaultFolderFor derive the destination from the extension of the name that
 * the line gives. The index must already be read, since its cache lines, unnamed files and GUIDs
 * are used.
 */
#include "install/audit/cache_contents.h"

#include "analysis/package_file.h"

#include "install/game_ini.h"
#include "platform/code_page.h"
#include "platform/file_name.h"
#include "platform/file_system.h"
#include "platform/text.h"

namespace lintara {

namespace {

// A file whose stamp cannot be had counts as size 0.
std::uint64_t SizeOf(const std::string& path) {
    const std::optional<FileStamp> stamp = StampOfFile(path);
    return stamp ? stamp->size : 0;
}

// How a search folder holds the package that a cache file stands for.
void TellHeld(InstallIndex& index, CacheEntry& entry) {
    // Only a file of a search folder counts as held; a lookup that lands on a cache file (no
    // folder) leaves held at NotHeld.
    const std::optional<FileId> held = index.Find(CachedPackageName(entry.standsFor)).file;
    if (!held || !index.File(*held).folder) return;
    const IndexedFile& file = index.File(*held);
    entry.heldFile = file.path;
    // Unknown when either side lacks a GUID; otherwise the two GUID texts compare without regard
    // to ASCII case.
    if (entry.fileGuid.empty() || !file.hasGuid) entry.held = CacheEntry::Held::Unknown;
    else entry.held = SameIgnoringAsciiCase(entry.fileGuid, file.Guid()) ? CacheEntry::Held::SameGuid : CacheEntry::Held::OtherGuid;
}

} // namespace

std::vector<CacheEntry> CacheContents(InstallIndex& index) {
    const GameSearch& search = index.Search();
    std::vector<CacheEntry> entries;
    // Lines are filtered per cache so that entries come out grouped by cache in search.caches
    // order, each cache's lines in the index's order, before that cache's unnamed files.
    for (std::size_t c = 0; c < search.caches.size(); ++c) {
        for (const CacheLine& line : index.CacheLines()) {
            if (line.cache != c) continue;
            CacheEntry entry;
            // A line that names no package file ("GUID=") tells nothing of what its file stands for.
            entry.kind = !line.file           ? CacheEntry::Kind::LineWithoutFile
                         : line.value.empty() ? CacheEntry::Kind::FileWithoutLine
                                              : CacheEntry::Kind::Cached;
            entry.cache = search.caches[c].path;
            entry.guid = line.key;
            entry.standsFor = line.value;
            if (line.file) {
                const IndexedFile& file = index.File(*line.file);
                entry.file = file.path;
                entry.size = SizeOf(file.path);
                entry.fileGuid = file.Guid();
                TellHeld(index, entry);
            }
            entries.push_back(std::move(entry));
        }
        for (const std::string& path : index.UnnamedCacheFiles()[c]) {
            // When the path holds no separator, npos + 1 wraps to 0 and the whole path is the
            // name.
            const std::string name = path.substr(path.find_last_of("/\\") + 1);
            CacheEntry entry;
            entry.kind = CacheEntry::Kind::FileWithoutLine;
            entry.cache = search.caches[c].path;
            entry.file = path;
            entry.guid = PackageNameOf(name);
            entry.size = SizeOf(path);
            // Not read by the index: the game never loads it.
            if (const ReadOutcome header = ReadHeaderOf(path); header.IsPackage()) entry.fileGuid = GuidTextOf(header.header);
            entries.push_back(std::move(entry));
        }
    }
    return entries;
}

std::variant<CacheCopy, NoCopy> CopyOf(const CacheEntry& entry) {
    CacheCopy copy{entry.file, DefaultFolderFor(entry.standsFor), AnsiToFileName(entry.standsFor)};
    // The name is checked first, so an unsafe name gives UnsafeName even when no folder would be
    // found either.
    if (!IsSafeFileName(copy.name)) return NoCopy::UnsafeName;
    if (copy.folder.empty()) return NoCopy::NoFolder;
    return copy;
}

std::string DefaultFolderFor(std::string_view fileName) {
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos) return {};
    for (const std::string& path : kDefaultGamePaths) {
        // "../Textures/*.utx"
        const std::size_t star = path.rfind("/*");
        if (SameIgnoringAsciiCase(std::string_view(path).substr(star + 2), fileName.substr(dot)))
            return path.substr(3, star - 3);
    }
    return {};
}

} // namespace lintara
