#pragma once

#include "install/game_lookup.h"
#include "install/listing/listing_store.h"
#include "install/load_problem.h"
#include "install/stock_set.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace lintara {

using FileId = std::uint32_t; // a file of the index
using NameId = std::uint32_t; // a name that the index's packages import, as one of them spells it

// One package file of a search folder or a cache, and what reading it gave. One is kept for every
// package file of an installation, which may hold a hundred thousand: what can be worked out again
// (its name, its package's name) is not held.
struct IndexedFile {
    std::string path;
    std::u32string key;          // the package's name, folded: the files of one package share it
    std::vector<NameId> imports; // the packages it imports, once read
    std::uint32_t nameSize = 0;  // the length of its file name, with which its path ends
    // Where it lies: a search folder (its index in GameSearch::folders), or a cache, where a
    // cache.ini line (its index in InstallIndex::CacheLines()) says what it stands for.
    std::optional<std::uint32_t> folder;
    std::optional<std::uint32_t> cacheLine;
    bool read = false; // a package the game can load: its GUID and imports are known
    bool hasGuid = false;
    std::uint32_t guid[4] = {};

    // Its GUID as cache.ini writes it; empty when it has none.
    std::string Guid() const;
    // Whether both have GUIDs and they differ.
    bool GuidDiffers(const IndexedFile& other) const;
};

// One GUID=File.ext line of a cache's cache.ini.
struct CacheLine {
    std::size_t cache = 0; // its cache, in GameSearch::caches
    std::string key;       // as written, in the ANSI code page
    std::string value;
    std::optional<FileId> file; // the file it names, when the cache holds it
};

// Why an installation could not be indexed.
struct IndexFailure {
    enum class Kind {
        Search, // the game's ini or a cache.ini cannot be read: `why` ("PATH: REASON")
        Folder, // a search folder or a cache is there but cannot be read: `folder`, and the system's `why`
    };
    Kind kind = Kind::Search;
    std::string folder;
    std::string why;
};

// Where the game finds a package by name.
struct Found {
    bool anywhere = false;      // whether it finds it at all
    std::optional<FileId> file; // the file of the index it loads; none when it finds none or one the index does not hold
};

// An installation read once, as the game finds its packages: every package file of the search
// folders (in the order the game searches them) and of the caches, each read once, its GUID and
// imports kept, and the lines of the caches' cache.ini files. Lookups in it answer as the game
// would, from what was read; names it does not hold are asked of the game's lookup.
class InstallIndex {
public:
    InstallIndex(ListingStore& store, const std::string& installDir, const std::string& userFolder);
    ~InstallIndex();

    struct ReadOptions {
        unsigned threads = 2; // reading threads; the lookups stay on the calling thread
        std::function<void(std::size_t done, std::size_t total)> progress;
    };
    // Reads where the game looks for packages (its ini and the caches' cache.ini), which Search()
    // then gives. False, with *whyNot, when one of them cannot be read.
    bool ReadSearch(std::string* whyNot);
    // Reads where the game looks, lists the folders and reads every file. False, with *whyNot,
    // when the game's ini, a cache.ini or a search folder cannot be read.
    bool Read(const ReadOptions& options, IndexFailure* whyNot);

    const GameSearch& Search() const { return lookup_.Search(); }
    const std::string& InstallDir() const { return installDir_; }
    ListingStore& Store() const { return store_; }

    // Every file, the search folders' in search order, then the caches'.
    const std::deque<IndexedFile>& Files() const { return files_; }
    const IndexedFile& File(FileId id) const { return files_[id]; }
    // The search folders' files ordered by their package's name, each name's in search order.
    std::span<const FileId> ByName() const { return byKey_; }
    // The files that the game cannot load, with why, in the order of the files.
    const std::vector<std::pair<FileId, LoadProblem>>& Unreadable() const { return unreadable_; }
    // Why the game cannot load the file; null when it can.
    const LoadProblem* ProblemOf(FileId id) const;
    const std::vector<CacheLine>& CacheLines() const { return cacheLines_; }
    // The files of each cache that no line of its cache.ini names, by cache.
    const std::vector<std::vector<std::string>>& UnnamedCacheFiles() const { return unnamed_; }

    // Whether the file is the one the game loads for its name: the first of a search folder.
    bool Loads(FileId id) const { return loads_[id]; }
    // Where the game finds the package of this name (lower-cased, ANSI), or of an imported name.
    Found Find(const std::string& packageName);
    const Found& Find(NameId name);
    // An imported name as the packages spell it (ANSI): where they spell it differently, as the first
    // of the packages that the game loads and that import it does, by path; one spelling for each
    // name, whichever of its spellings is asked.
    const std::string& ImportedName(NameId name) const;
    // The file of the index at the path, as a search found it.
    std::optional<FileId> FileAt(const std::string& path) const;

    // The file's name, UTF-8.
    std::string FileName(const IndexedFile& file) const;
    // The package that the file holds, as its name or its cache.ini line gives it, UTF-8.
    std::string Package(const IndexedFile& file) const;
    // For a cache's file: the file name that its cache.ini line gives (ANSI).
    const std::string& CachedAs(const IndexedFile& file) const { return cacheLines_[*file.cacheLine].value; }
    // Whether a search folder's file is a map, by its folder's extension.
    bool IsMap(const IndexedFile& file) const;

private:
    class Names;
    bool FoldersReadable(IndexFailure* whyNot);
    void ListSearchFolders();
    void ListCaches();
    // Adds the cache's file that the line (value `cachedAs`) names, unless another line added it.
    FileId AddCacheFile(const FoundEntry& found, const std::string& cachedAs, std::unordered_map<std::string, FileId>& added);
    void ReadFiles(const ReadOptions& options);
    void ChooseSpellings();
    void IndexNames();
    void IndexPaths();

    ListingStore& store_;
    std::string installDir_;
    GameLookup lookup_;
    std::deque<IndexedFile> files_;
    std::vector<FileId> byKey_;
    std::vector<FileId> byPath_;
    std::vector<bool> loads_;
    std::vector<std::pair<FileId, LoadProblem>> unreadable_;
    std::vector<CacheLine> cacheLines_;
    std::vector<std::vector<std::string>> unnamed_;
    std::unique_ptr<Names> names_;          // the imported names, each spelling once
    std::vector<std::optional<Found>> found_; // by lower-cased name, once asked
    std::vector<NameId> shown_;               // by lower-cased name: the spelling that ImportedName gives
};

// Whether the file is stock, by the package it holds.
bool IsStock(const InstallIndex& index, const IndexedFile& file, const StockSet& stock);

} // namespace lintara
