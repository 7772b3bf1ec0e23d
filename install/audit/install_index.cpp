/*
 * Builds the index of every package file that the game can see and the names those packages
 * import. Read revalidates the game's search, checks that its folders can be read, lists each
 * search folder's files under a case-folded key without the extension, adds the cache files that
 * cache.ini lines name, then reads every file's header and imports on several threads. byKey_
 * (sorted by key, then by file id, which follows folder order) marks the first file of each name
 * as the one the game loads; byPath_ (sorted by path) serves FileAt. Imported names are interned
 * in Names while reading; afterwards ChooseSpellings picks one shown spelling per lower-cased key,
 * and Find(NameId) caches one lookup per key.
 */
#include "install/audit/install_index.h"

#include "analysis/package_file.h"
#include "install/package_check.h"
#include "install/listing/wildcard_match.h"
#include "platform/code_page.h"
#include "platform/file_system.h"
#include "platform/text.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <unordered_set>

namespace lintara {

namespace {

// The UTF-32 key that files' names are sorted and compared by.
std::u32string Folded(std::string_view utf8) {
    std::u32string folded;
    AppendFoldedName(utf8, folded);
    return folded;
}

// Calls work(i) for each i below count on up to `threads` threads, the calling one among them,
// which alone tells the progress. One thread is enough when no other can be started.
void InParallel(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& work,
                const std::function<void(std::size_t, std::size_t)>& progress) {
    // next hands out indices so that each is worked exactly once across threads; done counts
    // finished ones for the progress.
    std::atomic<std::size_t> next = 0, done = 0;
    const auto run = [&](bool tell) {
        for (std::size_t i = next++; i < count; i = next++) {
            work(i);
            const std::size_t now = ++done;
            // Only the calling thread reports, so the progress callback is never called from two
            // threads at once.
            if (tell && progress) progress(now, count);
        }
    };
    std::vector<std::thread> helpers;
    // At most threads - 1 helpers, and fewer than count, so no helper starts with nothing to do: 8
    // threads and 3 items give 2 helpers plus the caller.
    for (unsigned t = 1; t < threads && t < count; ++t) {
        try {
            helpers.emplace_back(run, false);
        } catch (const std::system_error&) {
            // A thread that cannot be started ends the starting; the threads already running and
            // the caller still share all the work.
            break;
        }
    }
    run(true);
    for (std::thread& helper : helpers) helper.join();
    // A last call so that the progress always ends at count of count, even for zero items or when
    // the caller did not finish the last item.
    if (progress) progress(count, count);
}

} // namespace

std::string IndexedFile::Guid() const { return hasGuid ? GuidText(guid) : std::string(); }

bool IndexedFile::GuidDiffers(const IndexedFile& other) const {
    // False when either file has no GUID, so a missing GUID never counts as a difference.
    return hasGuid && other.hasGuid && !std::equal(std::begin(guid), std::end(guid), std::begin(other.guid));
}

// The names that the packages import, each spelling kept once with its lower-cased name (its key,
// which the spellings of one name share), shared by the reading threads.
class InstallIndex::Names {
public:
    // Takes the lock once for the whole batch. A new spelling gets the next NameId and the key of
    // its lower-cased name, new or shared: "Engine" then "engine" give two ids with one key. The
    // stored pointers aim at map keys, whose nodes an unordered_map never moves on rehash.
    std::vector<NameId> Ids(const SpelledDependencies& names) {
        std::vector<NameId> ids;
        ids.reserve(names.size());
        const std::lock_guard lock(mutex_);
        for (const auto& [name, spelled] : names) {
            const auto [at, added] = ids_.try_emplace(spelled, static_cast<NameId>(spellings_.size()));
            if (added) {
                const auto [key, newKey] = keys_.try_emplace(name, static_cast<std::uint32_t>(lowered_.size()));
                if (newKey) lowered_.push_back(&key->first);
                spellings_.push_back({&at->first, key->second});
            }
            ids.push_back(at->second);
        }
        return ids;
    }
    // After the reading.
    const std::string& Spelled(NameId id) const { return *spellings_[id].text; }
    std::uint32_t Key(NameId id) const { return spellings_[id].key; }
    const std::string& Lowered(std::uint32_t key) const { return *lowered_[key]; }
    std::size_t Keys() const { return lowered_.size(); }

private:
    struct Spelling {
        const std::string* text;
        std::uint32_t key;
    };
    // Guards Ids only; the accessors run unlocked after every reading thread has ended.
    std::mutex mutex_;
    std::unordered_map<std::string, NameId> ids_;
    std::unordered_map<std::string, std::uint32_t> keys_;
    std::vector<Spelling> spellings_;
    std::vector<const std::string*> lowered_;
};

InstallIndex::InstallIndex(ListingStore& store, const std::string& installDir, const std::string& userFolder)
    : store_(store), installDir_(installDir), lookup_(store, installDir, userFolder), names_(std::make_unique<Names>()) {}

InstallIndex::~InstallIndex() = default;

bool InstallIndex::ReadSearch(std::string* whyNot) { return lookup_.Revalidate(whyNot); }

// The order matters: ListCaches looks cache files up with FileAt among the listed files, and
// ReadFiles reads both kinds, so it comes last.
bool InstallIndex::Read(const ReadOptions& options, IndexFailure* whyNot) {
    std::string why;
    if (!ReadSearch(&why)) {
        if (whyNot) *whyNot = {IndexFailure::Kind::Search, {}, std::move(why)};
        return false;
    }
    if (!FoldersReadable(whyNot)) return false;
    ListSearchFolders();
    ListCaches();
    ReadFiles(options);
    return true;
}

bool InstallIndex::FoldersReadable(IndexFailure* whyNot) {
    const auto unreadable = UnreadableFolders(lookup_, store_);
    if (unreadable.empty()) return true;
    // Only the first unreadable folder is reported.
    if (whyNot) *whyNot = {IndexFailure::Kind::Folder, unreadable.front().first, unreadable.front().second};
    return false;
}

void InstallIndex::ListSearchFolders() {
    const GameSearch& search = lookup_.Search();
    // A folder that the ini names twice with one extension is listed once.
    std::vector<std::pair<std::string, std::u32string>> listed;
    // i, kept as the file's folder, gives the folders' order in the ini, which decides which file
    // of a name the game loads.
    for (std::size_t i = 0; i < search.folders.size(); ++i) {
        const ListingStore::Folder* opened = store_.Open(search.folders[i].path);
        if (!opened) continue;
        // One folder may be named by paths that differ in letter case (on Windows) or lead through
        // a link.
        const std::u32string extension = Folded(FileNameToUtf8(search.folders[i].extension));
        // Seen when the extension matches and the paths are equal or each lies at or below the
        // other, that is, one folder.
        const bool seen = std::any_of(listed.begin(), listed.end(), [&](const auto& folder) {
            return folder.second == extension &&
                   (folder.first == opened->path ||
                    (IsSameOrBelow(folder.first, opened->path) && IsSameOrBelow(opened->path, folder.first)));
        });
        if (seen) continue;
        listed.emplace_back(opened->path, extension);
        // Every entry, its extension compared here: a folder's one search for "*.ext" gains nothing
        // from the index that speeds up other wildcards, and would build it.
        store_.Search(*opened, NamePattern("*"), [&](const FoundEntry& entry) {
            if (entry.isDirectory) return false;
            std::u32string key = Folded(FileNameToUtf8(entry.name));
            if (!key.ends_with(extension)) return false;
            // The key drops the extension, so files of all folders compare by package name alone.
            key.resize(key.size() - extension.size());
            IndexedFile file;
            file.path = entry.path;
            file.nameSize = static_cast<std::uint32_t>(entry.name.size());
            file.key = std::move(key);
            file.folder = static_cast<std::uint32_t>(i);
            files_.push_back(std::move(file));
            return false;
        });
    }
    IndexNames();
    IndexPaths();
}

void InstallIndex::IndexNames() {
    byKey_.resize(files_.size());
    for (std::size_t i = 0; i < byKey_.size(); ++i) byKey_[i] = static_cast<FileId>(i);
    // Ties break by id, and ids follow the folders' order, so the first file of a key is the one
    // from the earliest folder.
    std::sort(byKey_.begin(), byKey_.end(), [&](FileId a, FileId b) {
        return files_[a].key != files_[b].key ? files_[a].key < files_[b].key : a < b;
    });
    // The first of each name is the file that the game loads for it.
    loads_.assign(files_.size(), false);
    for (std::size_t i = 0; i < byKey_.size(); ++i)
        if (i == 0 || files_[byKey_[i]].key != files_[byKey_[i - 1]].key) loads_[byKey_[i]] = true;
}

void InstallIndex::IndexPaths() {
    byPath_.resize(files_.size());
    for (std::size_t i = 0; i < byPath_.size(); ++i) byPath_[i] = static_cast<FileId>(i);
    // FileAt binary-searches this order.
    std::sort(byPath_.begin(), byPath_.end(), [&](FileId a, FileId b) { return files_[a].path < files_[b].path; });
}

void InstallIndex::ListCaches() {
    const GameSearch& search = lookup_.Search();
    const std::string cacheExt = FileNameToUtf8(search.cacheExt);
    // Keyed by path, so a file that two caches name gets one FileId, with the key and line of the
    // first cache that names it.
    std::unordered_map<std::string, FileId> added; // the caches' files taken, which two caches may share
    unnamed_.resize(search.caches.size());
    for (std::size_t c = 0; c < search.caches.size(); ++c) {
        const GameSearch::Cache& cache = search.caches[c];
        const ListingStore::Folder* opened = store_.Open(cache.path);
        std::unordered_set<std::string> named; // the files that its lines name
        for (const IniEntry& entry : cache.entries) {
            CacheLine line{c, entry.key, entry.value, std::nullopt};
            // opened may be null; the line then keeps no file, and the cache has no unnamed files.
            if (const std::optional<FoundEntry> found = FindFile(store_, opened, AnsiToUtf8(entry.key) + cacheExt)) {
                named.insert(found->path);
                // A cache that is a search folder too holds files that are indexed already.
                line.file = FileAt(found->path);
                // A file that a search folder already listed keeps its FileId and is not added
                // again.
                if (!line.file) line.file = AddCacheFile(*found, entry.value, added);
            }
            cacheLines_.push_back(std::move(line));
        }
        if (!opened) continue;
        store_.Search(*opened, NamePattern("*" + cacheExt), [&](const FoundEntry& entry) {
            if (!entry.isDirectory && !named.contains(entry.path)) unnamed_[c].push_back(entry.path);
            return false;
        });
    }
    // Rebuilt to take in the cache files; byKey_ is not, so name lookups among the listed files
    // never reach cache files.
    IndexPaths();
}

FileId InstallIndex::AddCacheFile(const FoundEntry& found, const std::string& cachedAs,
                                  std::unordered_map<std::string, FileId>& added) {
    const auto [at, isNew] = added.try_emplace(found.path, static_cast<FileId>(files_.size()));
    if (!isNew) return at->second;
    IndexedFile file;
    file.path = found.path;
    file.nameSize = static_cast<std::uint32_t>(found.name.size());
    file.key = Folded(AnsiToUtf8(CachedPackageName(cachedAs)));
    // The index of the line that the caller pushes right after this returns, so AddCacheFile must
    // be called before that push.
    file.cacheLine = static_cast<std::uint32_t>(cacheLines_.size());
    files_.push_back(std::move(file));
    // Keeps loads_ as long as files_; a cache file is never the one the game loads for a name
    // among the listed files.
    loads_.push_back(false);
    return at->second;
}

void InstallIndex::ReadFiles(const ReadOptions& options) {
    std::mutex unreadableMutex;
    const auto unreadable = [&](std::size_t index, LoadProblem problem) {
        const std::lock_guard lock(unreadableMutex);
        unreadable_.emplace_back(static_cast<FileId>(index), std::move(problem));
    };
    const auto read = [&](std::size_t index) {
        // Each thread writes only its own entry, and files_ does not change size while reading.
        IndexedFile& file = files_[index];
        try {
            SpelledDependencies dependencies;
            const ReadOutcome outcome = ReadDependencies(file.path, dependencies);
            // A file that is no package, or of a later generation, stays unread and is recorded
            // with its problem.
            if (!outcome.IsPackage()) return unreadable(index, LoadProblem::NotRead(Describe(outcome)));
            if (IsLaterGeneration(outcome.header))
                return unreadable(index, LoadProblem::LaterGeneration(outcome.header.FileVersion()));
            file.hasGuid = outcome.header.hasGuid;
            std::copy(std::begin(outcome.header.guid), std::end(outcome.header.guid), std::begin(file.guid));
            file.imports = names_->Ids(dependencies);
            file.read = true;
        } catch (const std::bad_alloc&) {
            // Imports read before the allocation failed are dropped, so the file counts as not
            // read.
            file.read = false;
            file.imports.clear();
            unreadable(index, LoadProblem::OutOfMemory());
        }
    };
    InParallel(files_.size(), std::max(1u, options.threads), read, options.progress);
    // Threads record problems in any order; sorting by id lets ProblemOf binary-search.
    std::sort(unreadable_.begin(), unreadable_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // One cache slot per lower-cased key, filled by Find(NameId) on first use.
    found_.assign(names_->Keys(), std::nullopt);
    ChooseSpellings();
}

void InstallIndex::ChooseSpellings() {
    constexpr NameId kNone = ~NameId{0};
    shown_.assign(names_->Keys(), kNone);
    // The packages that the game loads first, so that a report's first importer spells the name as
    // it is shown; then the others, so that every name has a spelling.
    for (const bool loaded : {true, false})
        for (const FileId id : byPath_) {
            const IndexedFile& file = files_[id];
            // The first pass takes read files that are cache files or the ones the game loads for
            // their name; within a pass, path order decides which spelling is taken first.
            if (loaded && !(file.read && (file.cacheLine || loads_[id]))) continue;
            for (const NameId name : file.imports)
                if (NameId& shown = shown_[names_->Key(name)]; shown == kNone) shown = name;
        }
}

const LoadProblem* InstallIndex::ProblemOf(FileId id) const {
    const auto at = std::lower_bound(unreadable_.begin(), unreadable_.end(), id,
                                     [](const auto& unreadable, FileId file) { return unreadable.first < file; });
    return at != unreadable_.end() && at->first == id ? &at->second : nullptr;
}

// Every spelling of a name shows as its key's chosen spelling.
const std::string& InstallIndex::ImportedName(NameId name) const { return names_->Spelled(shown_[names_->Key(name)]); }

std::optional<FileId> InstallIndex::FileAt(const std::string& path) const {
    const auto at = std::lower_bound(byPath_.begin(), byPath_.end(), path,
                                     [&](FileId file, const std::string& p) { return files_[file].path < p; });
    if (at == byPath_.end() || files_[*at].path != path) return std::nullopt;
    return *at;
}

Found InstallIndex::Find(const std::string& name) {
    // A plain name is looked up among the files listed; the game's lookup has the last word on the
    // others (the cache, a name that leads into a folder below, one that it refuses).
    if (name.find_first_of("\\/*?") == std::string::npos && StaysInsideContentFolder(name)) {
        const std::u32string key = Folded(AnsiToUtf8(name));
        const auto at = std::lower_bound(byKey_.begin(), byKey_.end(), key,
                                         [&](FileId file, const std::u32string& k) { return files_[file].key < k; });
        // The first file of a key in byKey_, which is the one the game loads.
        if (at != byKey_.end() && files_[*at].key == key) return {true, *at};
    }
    const PackageLocation location = lookup_.Locate(name);
    if (location.IsMissing()) return {};
    // A location outside the index gives found with no file.
    return {true, FileAt(location.path)};
}

const Found& InstallIndex::Find(NameId name) {
    std::optional<Found>& found = found_[names_->Key(name)];
    // The lookup uses the lower-cased text, so every spelling of a name shares one result.
    if (!found) found = Find(names_->Lowered(names_->Key(name)));
    return *found;
}

std::string InstallIndex::FileName(const IndexedFile& file) const {
    // The last nameSize bytes of the path are the file's name.
    return FileNameToUtf8(std::string_view(file.path).substr(file.path.size() - file.nameSize));
}

std::string InstallIndex::Package(const IndexedFile& file) const {
    if (file.cacheLine) {
        return AnsiToUtf8(PackageNameOf(CachedAs(file)));
    }
    const std::string name = FileName(file);
    const std::size_t extension = FileNameToUtf8(lookup_.Search().folders[*file.folder].extension).size();
    // The min guards a name shorter than the extension; a file that is not a cache file must have
    // a folder here.
    return name.substr(0, name.size() - std::min(extension, name.size()));
}

bool InstallIndex::IsMap(const IndexedFile& file) const {
    // A map is a file of a search folder for ".ut2"; a cache file never counts as one.
    return file.folder && SameIgnoringAsciiCase(lookup_.Search().folders[*file.folder].extension, ".ut2");
}

bool IsStock(const InstallIndex& index, const IndexedFile& file, const StockSet& stock) {
    return file.cacheLine ? stock.IsStock(CachedPackageName(index.CachedAs(file))) : stock.IsStock(index.Package(file));
}

} // namespace lintara
