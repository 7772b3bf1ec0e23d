#include "install/audit.h"

#include "analysis/package_file.h"
#include "install/game_lookup.h"
#include "install/package_check.h"
#include "install/wildcard_match.h"
#include "platform/code_page.h"
#include "platform/file_system.h"
#include "platform/text.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <new>
#include <span>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace lintara {

namespace {

constexpr std::string_view kKindNames[kFindingKinds] = {
    "shadowed", "case-duplicate", "extension-clash", "modified-stock", "unreadable",
    "missing-dependency", "cache", "server-package", "redirect", "unused",
};

} // namespace

std::string_view FindingKindName(FindingKind kind) { return kKindNames[static_cast<std::size_t>(kind)]; }

std::optional<FindingKind> FindingKindNamed(std::string_view name) {
    for (std::size_t i = 0; i < kFindingKinds; ++i)
        if (kKindNames[i] == name) return static_cast<FindingKind>(i);
    return std::nullopt;
}

std::string_view SeverityName(Severity severity) {
    switch (severity) {
    case Severity::Error: return "error";
    case Severity::Warning: return "warning";
    case Severity::Info: return "info";
    }
    return {};
}

namespace {

std::u32string Folded(std::string_view utf8) {
    std::u32string folded;
    AppendFoldedName(utf8, folded);
    return folded;
}

bool IsMapExtension(std::string_view extension) { return SameIgnoringAsciiCase(extension, ".ut2"); }

// Calls work(i) for each i below count on up to `threads` threads, the calling one among them,
// which alone tells the progress. One thread is enough when no other can be started.
void InParallel(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& work,
                const std::function<void(std::size_t, std::size_t)>& progress) {
    std::atomic<std::size_t> next = 0, done = 0;
    const auto run = [&](bool tell) {
        for (std::size_t i = next++; i < count; i = next++) {
            work(i);
            const std::size_t now = ++done;
            if (tell && progress) progress(now, count);
        }
    };
    std::vector<std::thread> helpers;
    for (unsigned t = 1; t < threads && t < count; ++t) {
        try {
            helpers.emplace_back(run, false);
        } catch (const std::system_error&) {
            break;
        }
    }
    run(true);
    for (std::thread& helper : helpers) helper.join();
    if (progress) progress(count, count);
}

// The names that the packages import, each kept once, shared by the reading threads.
class ImportedNames {
public:
    std::vector<std::uint32_t> Ids(const DependencySet& names) {
        std::vector<std::uint32_t> ids;
        ids.reserve(names.size());
        const std::lock_guard lock(mutex_);
        for (const std::string& name : names) {
            const auto [at, added] = ids_.try_emplace(name, static_cast<std::uint32_t>(texts_.size()));
            if (added) texts_.push_back(&at->first);
            ids.push_back(at->second);
        }
        return ids;
    }
    // After the reading.
    const std::string& Text(std::uint32_t id) const { return *texts_[id]; }
    std::size_t Count() const { return texts_.size(); }

private:
    std::mutex mutex_;
    std::unordered_map<std::string, std::uint32_t> ids_;
    std::vector<const std::string*> texts_;
};

// One package file of a search folder or a cache, and what reading it gave. One is kept for every
// package file of an installation, which may hold a hundred thousand: what can be worked out
// again (its name, its package's name) is not held.
struct AuditFile {
    std::string path;
    std::u32string key; // the package's name folded: the files of one package share it
    std::vector<std::uint32_t> dependencies;
    std::uint32_t nameSize = 0; // the length of the file's name, with which its path ends
    int folder = -1;            // its search folder, by index; -1 for a cache's file
    int cacheLine = -1;         // for a cache's file: its cache.ini line's value, by index
    bool read = false;          // a package the game can load: its GUID and dependencies are known
    bool hasGuid = false;       // whether its version has one
    std::uint32_t guid[4] = {};

    // The file's name, UTF-8.
    std::string Name() const { return FileNameToUtf8(std::string_view(path).substr(path.size() - nameSize)); }
    // Its GUID as cache.ini writes it; empty when it has none.
    std::string GuidShown() const { return hasGuid ? GuidText(guid) : std::string(); }
    // Whether both have GUIDs and they differ.
    bool GuidDiffers(const AuditFile& other) const {
        return hasGuid && other.hasGuid && !std::equal(std::begin(guid), std::end(guid), std::begin(other.guid));
    }
};

const StockSet& NoStock() {
    static const StockSet none;
    return none;
}

// What a name resolves to: a file of the table, or one of these.
constexpr std::int64_t kUnresolved = -3;
constexpr std::int64_t kFoundElsewhere = -2; // the game finds it, in a file the audit did not read
constexpr std::int64_t kNotFound = -1;

class Auditor {
public:
    Auditor(ListingStore& store, const std::string& installDir, const std::string& userFolder, const AuditOptions& options)
        : store_(store), installDir_(installDir), options_(options), stock_(options.stock ? *options.stock : NoStock()),
          lookup_(store, installDir, userFolder) {}

    AuditResult Run();

private:
    std::string FolderProblem();
    void ListSearchFolders();
    void ListCaches();
    void ReadFiles();
    void SameNames();
    void CheckLoaded();
    void ServerPackages();
    void Redirect(const ListingStore::Folder& redirect);

    std::string Shown(const std::string& path) const { return FileNameToUtf8(RelativeToInstallDir(installDir_, path)); }
    // The package that the file holds, as its name or its cache.ini line gives it, UTF-8.
    std::string Package(const AuditFile& file) const;
    // For a cache's file: the file name that its cache.ini line gives (ANSI).
    const std::string& CachedAs(const AuditFile& file) const { return cachedAs_[static_cast<std::size_t>(file.cacheLine)]; }
    // The file of the table at the path, as a search found it.
    std::optional<std::size_t> FileAt(const std::string& path) const;
    // Orders the table's files by path, for FileAt().
    void IndexPaths();
    // The file that the game loads for the package (lower-cased, ANSI), or kNotFound, or
    // kFoundElsewhere.
    std::int64_t Resolve(const std::string& name);
    std::int64_t Resolve(std::uint32_t id);
    // Whether the file is the one the game loads for its name, from a search folder.
    bool IsLoaded(std::size_t index) const { return files_[index].folder >= 0 && loaded_[index]; }
    bool IsStockFile(const AuditFile& file) const;
    void Report(FindingKind kind, Severity severity, std::string package, std::vector<std::string> files,
                std::string explanation) {
        result_.findings.push_back({kind, severity, std::move(package), std::move(files), std::move(explanation)});
    }

    ListingStore& store_;
    const std::string& installDir_;
    const AuditOptions& options_;
    const StockSet& stock_;
    GameLookup lookup_;
    AuditResult result_;

    std::deque<AuditFile> files_; // the search folders' files in the order the game searches them, then the caches'
    std::vector<std::string> cachedAs_;   // the cache.ini values of the caches' files
    std::vector<std::uint32_t> byPath_;   // the files in the order of their paths
    std::vector<std::size_t> byKey_; // the search folders' files by key, each key's in search order
    std::vector<bool> loaded_;
    std::vector<bool> imported_; // by file: a package that the game loads imports it
    ImportedNames names_;
    std::vector<std::int64_t> resolved_; // by name id
    std::vector<std::size_t> roots_;     // the files that the ServerPackages= lines name
};

std::string Auditor::Package(const AuditFile& file) const {
    if (file.folder < 0) {
        const std::string& value = CachedAs(file);
        return AnsiToUtf8(std::string_view(value).substr(0, value.find('.')));
    }
    const std::string name = file.Name();
    const std::size_t extension = FileNameToUtf8(lookup_.Search().folders[static_cast<std::size_t>(file.folder)].extension).size();
    return name.substr(0, name.size() - std::min(extension, name.size()));
}

std::optional<std::size_t> Auditor::FileAt(const std::string& path) const {
    const auto at = std::lower_bound(byPath_.begin(), byPath_.end(), path,
                                     [&](std::uint32_t file, const std::string& p) { return files_[file].path < p; });
    if (at == byPath_.end() || files_[*at].path != path) return std::nullopt;
    return *at;
}

void Auditor::IndexPaths() {
    byPath_.resize(files_.size());
    for (std::size_t i = 0; i < byPath_.size(); ++i) byPath_[i] = static_cast<std::uint32_t>(i);
    std::sort(byPath_.begin(), byPath_.end(), [&](std::uint32_t a, std::uint32_t b) { return files_[a].path < files_[b].path; });
}

std::string Auditor::FolderProblem() {
    std::vector<std::string> folders = lookup_.SearchedFolders();
    for (const std::string& folder : folders) {
        const FolderState state = store_.Probe(folder);
        if (state.kind == FolderState::Kind::Unreadable)
            return "cannot read the folder " + FileNameToUtf8(folder) + ": " + state.reason;
    }
    if (!options_.redirect) return {};
    const FolderState state = store_.Probe(*options_.redirect);
    const std::string named = "the redirect folder " + FileNameToUtf8(*options_.redirect);
    switch (state.kind) {
    case FolderState::Kind::Folder:
    case FolderState::Kind::EmptyFolder: return {};
    case FolderState::Kind::Absent: return named + " does not exist";
    case FolderState::Kind::NotAFolder: return named + " is not a folder";
    case FolderState::Kind::Unreadable: return "cannot read " + named + ": " + state.reason;
    }
    return {};
}

void Auditor::ListSearchFolders() {
    const GameSearch& search = lookup_.Search();
    // A folder that the ini names twice with one extension is listed once.
    std::vector<std::pair<std::string, std::u32string>> listed;
    for (std::size_t i = 0; i < search.folders.size(); ++i) {
        const ListingStore::Folder* opened = store_.Open(search.folders[i].path);
        if (!opened) continue;
        const std::string extension = FileNameToUtf8(search.folders[i].extension);
        // One folder may be named by paths that differ in letter case (on Windows) or lead through
        // a link.
        const std::u32string foldedExtension = Folded(extension);
        const bool seen = std::any_of(listed.begin(), listed.end(), [&](const auto& folder) {
            return folder.second == foldedExtension &&
                   (folder.first == opened->path ||
                    (IsSameOrBelow(folder.first, opened->path) && IsSameOrBelow(opened->path, folder.first)));
        });
        if (seen) continue;
        listed.emplace_back(opened->path, foldedExtension);
        // Every entry, its extension compared here: a folder's one search for "*.ext" gains nothing
        // from the index that speeds up other wildcards, and would build it.
        store_.Search(*opened, NamePattern("*"), [&](const FoundEntry& entry) {
            if (entry.isDirectory) return false;
            const std::string name = FileNameToUtf8(entry.name);
            std::u32string key = Folded(name);
            if (!key.ends_with(foldedExtension)) return false;
            key.resize(key.size() - foldedExtension.size());
            AuditFile file;
            file.path = entry.path;
            file.nameSize = static_cast<std::uint32_t>(entry.name.size());
            file.key = std::move(key);
            file.folder = static_cast<int>(i);
            files_.push_back(std::move(file));
            return false;
        });
    }
    byKey_.resize(files_.size());
    for (std::size_t i = 0; i < byKey_.size(); ++i) byKey_[i] = i;
    std::sort(byKey_.begin(), byKey_.end(), [&](std::size_t a, std::size_t b) {
        return files_[a].key != files_[b].key ? files_[a].key < files_[b].key : a < b;
    });
    // The first of each key is the file that the game loads for the name.
    loaded_.assign(files_.size(), false);
    for (std::size_t i = 0; i < byKey_.size(); ++i)
        if (i == 0 || files_[byKey_[i]].key != files_[byKey_[i - 1]].key) loaded_[byKey_[i]] = true;
    IndexPaths();
}

void Auditor::ListCaches() {
    const GameSearch& search = lookup_.Search();
    const std::string cacheExt = FileNameToUtf8(search.cacheExt);
    std::unordered_set<std::string> added; // the caches' files taken, which two caches may share
    for (const GameSearch::Cache& cache : search.caches) {
        const ListingStore::Folder* opened = store_.Open(cache.path);
        std::unordered_set<std::string> named; // the files that its lines name
        for (const IniEntry& entry : cache.entries) {
            const std::string fileName = AnsiToUtf8(entry.key) + cacheExt;
            const std::string package = AnsiToUtf8(std::string_view(entry.value).substr(0, entry.value.find('.')));
            const std::optional<FoundEntry> found = FindFile(store_, opened, fileName);
            if (!found) {
                const bool plain = IsPlainFileName(fileName);
                Report(FindingKind::Cache, Severity::Warning, package, {Shown(cache.iniPath)},
                       "the line " + AnsiToUtf8(entry.key) + "=" + AnsiToUtf8(entry.value) +
                           (plain ? " names the cache file " + fileName + ", which is not there"
                                  : " names no file that the cache folder can hold") +
                           ": the game fetches the package again when a server needs it; the line can go");
                continue;
            }
            named.insert(found->path);
            if (FileAt(found->path) || !added.insert(found->path).second) continue;
            AuditFile file;
            file.path = found->path;
            file.nameSize = static_cast<std::uint32_t>(found->name.size());
            file.key = Folded(AnsiToUtf8(CachedPackageName(entry.value)));
            file.cacheLine = static_cast<int>(cachedAs_.size());
            cachedAs_.push_back(entry.value);
            files_.push_back(std::move(file));
        }
        if (!opened) continue;
        store_.Search(*opened, NamePattern("*" + cacheExt), [&](const FoundEntry& entry) {
            if (entry.isDirectory || named.contains(entry.path)) return false;
            const std::string name = FileNameToUtf8(entry.name);
            Report(FindingKind::Cache, Severity::Info, name.substr(0, name.find('.')), {Shown(entry.path)},
                   "no line of " + (cache.iniPath.empty() ? std::string("a cache.ini") : Shown(cache.iniPath)) +
                       " names this cache file: the game never loads it; it can be deleted");
            return false;
        });
    }
    IndexPaths();
}

void Auditor::ReadFiles() {
    // Why each file that cannot be read cannot, by file: few of them, from every reading thread.
    std::vector<std::pair<std::size_t, std::string>> problems;
    std::mutex problemsMutex;
    const auto unreadable = [&](std::size_t index, std::string problem) {
        const std::lock_guard lock(problemsMutex);
        problems.emplace_back(index, std::move(problem));
    };
    const auto read = [&](std::size_t index) {
        AuditFile& file = files_[index];
        try {
            DependencySet dependencies;
            const ReadOutcome outcome = ReadDependencies(file.path, dependencies);
            if (!outcome.IsPackage()) {
                unreadable(index, Describe(outcome));
                return;
            }
            if (const std::string later = LaterGeneration(outcome.header); !later.empty()) {
                unreadable(index, later + ", which the game cannot load");
                return;
            }
            file.hasGuid = outcome.header.hasGuid;
            std::copy(std::begin(outcome.header.guid), std::end(outcome.header.guid), std::begin(file.guid));
            file.dependencies = names_.Ids(dependencies);
            file.read = true;
        } catch (const std::bad_alloc&) {
            file.read = false;
            file.dependencies.clear();
            unreadable(index, "out of memory while reading");
        }
    };
    InParallel(files_.size(), std::max(1u, options_.threads), read, options_.progress);
    result_.filesRead = files_.size();
    resolved_.assign(names_.Count(), kUnresolved);

    std::sort(problems.begin(), problems.end());
    for (const auto& [index, problem] : problems)
        Report(FindingKind::Unreadable, Severity::Error, Package(files_[index]), {Shown(files_[index].path)},
               problem + ": the game cannot load it; replace it with a good copy or remove it");
}

std::int64_t Auditor::Resolve(const std::string& name) {
    // A plain name is looked up among the files listed; the game's lookup has the last word on the
    // others (the cache, a name that leads into a folder below, one that it refuses).
    if (name.find_first_of("\\/*?") == std::string::npos && StaysInsideContentFolder(name)) {
        const std::u32string key = Folded(AnsiToUtf8(name));
        const auto at = std::lower_bound(byKey_.begin(), byKey_.end(), key,
                                         [&](std::size_t file, const std::u32string& k) { return files_[file].key < k; });
        if (at != byKey_.end() && files_[*at].key == key) return static_cast<std::int64_t>(*at);
    }
    const PackageLocation location = lookup_.Locate(name);
    if (location.IsMissing()) return kNotFound;
    const std::optional<std::size_t> file = FileAt(location.path);
    return file ? static_cast<std::int64_t>(*file) : kFoundElsewhere;
}

std::int64_t Auditor::Resolve(std::uint32_t id) {
    if (resolved_[id] == kUnresolved) resolved_[id] = Resolve(names_.Text(id));
    return resolved_[id];
}

bool Auditor::IsStockFile(const AuditFile& file) const {
    return file.folder >= 0 ? stock_.IsStock(Package(file)) : stock_.IsStock(CachedPackageName(CachedAs(file)));
}

void Auditor::SameNames() {
    const GameSearch& search = lookup_.Search();
    const auto extensionOf = [&](std::size_t file) { return Folded(search.folders[files_[file].folder].extension); };
    for (std::size_t start = 0; start < byKey_.size();) {
        std::size_t end = start + 1;
        while (end < byKey_.size() && files_[byKey_[end]].key == files_[byKey_[start]].key) ++end;
        const std::span<const std::size_t> run(byKey_.data() + start, end - start);
        start = end;
        if (run.size() < 2) continue;

        // Within one folder the lookup takes the first of the names that differ only in case.
        std::vector<std::size_t> firsts; // each folder's file, in search order
        for (std::size_t i = 0; i < run.size(); ++i) {
            const int folder = files_[run[i]].folder;
            if (std::any_of(firsts.begin(), firsts.end(), [&](std::size_t f) { return files_[f].folder == folder; })) continue;
            firsts.push_back(run[i]);
            std::vector<std::string> shown{Shown(files_[run[i]].path)};
            for (std::size_t j = i + 1; j < run.size(); ++j)
                if (files_[run[j]].folder == folder) shown.push_back(Shown(files_[run[j]].path));
            if (shown.size() < 2) continue;
            std::string others;
            for (std::size_t j = 1; j < shown.size(); ++j) others += (j > 1 ? ", " : "") + shown[j];
            Report(FindingKind::CaseDuplicate, Severity::Warning, Package(files_[run[i]]), shown,
                   "the lookup takes " + shown[0] + "; " + others + ", the same name in other letter case, " +
                       (shown.size() > 2 ? "are" : "is") + " never loaded: keep one of them");
        }

        const std::string loaded = Shown(files_[firsts[0]].path);
        // The same extension in several folders: the first in search order shadows the others.
        std::vector<bool> grouped(firsts.size(), false);
        std::vector<std::size_t> oneOfEach; // the first file of each extension
        for (std::size_t i = 0; i < firsts.size(); ++i) {
            if (grouped[i]) continue;
            oneOfEach.push_back(firsts[i]);
            const std::u32string extension = extensionOf(firsts[i]);
            std::vector<std::size_t> same{firsts[i]};
            for (std::size_t j = i + 1; j < firsts.size(); ++j)
                if (!grouped[j] && extensionOf(firsts[j]) == extension) {
                    grouped[j] = true;
                    same.push_back(firsts[j]);
                }
            if (same.size() < 2) continue;
            std::vector<std::string> shown;
            std::string others, differing;
            for (std::size_t f : same) {
                shown.push_back(Shown(files_[f].path));
                if (f == same[0]) continue;
                others += (others.empty() ? "" : ", ") + shown.back();
                if (files_[f].GuidDiffers(files_[same[0]]))
                    differing += (differing.empty() ? "" : ", ") + shown.back();
            }
            const bool loads = same[0] == firsts[0];
            std::string text = (loads ? "the game loads " + shown[0] : "the game loads " + loaded + " for the name, not " + shown[0]) +
                               " (the first in the order of Paths=); " + others + (same.size() > 2 ? " are" : " is") +
                               " never loaded";
            if (differing.empty()) {
                text += ": the copies never loaded can go";
            } else {
                // Name the files of another GUID only when they are not all of those never loaded.
                const bool several = differing.find(", ") != std::string::npos;
                text += differing == others ? std::string(" and ") + (several ? "have" : "has")
                                            : ", and " + differing + (several ? " have" : " has");
                text += " another GUID than " + shown[0] + ": keep the one that servers and players use, remove the others";
            }
            Report(FindingKind::Shadowed, differing.empty() ? Severity::Warning : Severity::Error, Package(files_[same[0]]),
                   std::move(shown), std::move(text));
        }
        if (oneOfEach.size() < 2) continue;
        std::vector<std::string> shown;
        std::string others;
        for (std::size_t f : oneOfEach) {
            shown.push_back(Shown(files_[f].path));
            if (f != oneOfEach[0]) others += (others.empty() ? "" : ", ") + shown.back();
        }
        Report(FindingKind::ExtensionClash, Severity::Warning, Package(files_[firsts[0]]), std::move(shown),
               "a package is loaded by its name alone: the game takes " + loaded + " and never " + others +
                   "; rename or remove one of them");
    }
}

void Auditor::CheckLoaded() {
    imported_.assign(files_.size(), false);
    for (std::size_t index = 0; index < files_.size(); ++index) {
        const AuditFile& file = files_[index];
        if (!file.read || (file.folder >= 0 && !IsLoaded(index))) continue;
        for (const std::uint32_t id : file.dependencies) {
            const std::int64_t found = Resolve(id);
            if (found >= 0 && static_cast<std::size_t>(found) != index) imported_[found] = true;
            if (found != kNotFound) continue;
            const std::string needed = AnsiToUtf8(names_.Text(id));
            const std::string name = file.Name();
            Report(FindingKind::MissingDependency, Severity::Error, needed, {Shown(file.path)},
                   name + " imports " + needed + ", which is in no search folder nor the cache: the game cannot load " +
                       Package(file) + "; install " + needed + " or remove " + name);
        }
        std::string stockGuid;
        if (file.folder >= 0 && file.hasGuid && stock_.IsStock(Package(file)) &&
            stock_.CompareGuid(file.Name(), file.GuidShown(), &stockGuid) == StockSet::Guid::Differs)
            Report(FindingKind::ModifiedStock, Severity::Error, Package(file), {Shown(file.path)},
                   "its GUID is " + file.GuidShown() + ", the stock file's " + stockGuid +
                       ": players with the stock file cannot join a server that has this one, nor the reverse; put the "
                       "stock file back");
        if (file.folder < 0) {
            // A cached package that the search folders hold too, in another build.
            const std::int64_t held = Resolve(CachedPackageName(CachedAs(file)));
            if (held >= 0 && files_[held].folder >= 0 && file.GuidDiffers(files_[held]))
                Report(FindingKind::Cache, Severity::Warning, Package(file), {Shown(file.path), Shown(files_[held].path)},
                       "the cache holds " + AnsiToUtf8(CachedAs(file)) + " with the GUID " + file.GuidShown() + ", " +
                           Shown(files_[held].path) + " has " + files_[held].GuidShown() +
                           ": the game loads the search folder's by name, so servers that use the cached one may "
                           "fail with a version mismatch");
        }
    }
}

void Auditor::ServerPackages() {
    const GameSearch& search = lookup_.Search();
    std::vector<std::string> seen;
    const std::string ini = search.iniPath.empty() ? std::string() : Shown(search.iniPath);
    for (const IniEntry& entry : ReadIniSection(search.iniText, "Engine.GameEngine")) {
        if (!SameIgnoringAsciiCase(entry.key, "ServerPackages") || entry.value.empty()) continue;
        std::string name = entry.value;
        LowerCaseAnsi(name);
        const std::string shown = AnsiToUtf8(entry.value);
        const auto count = std::count(seen.begin(), seen.end(), name);
        seen.push_back(name);
        if (count == 1)
            Report(FindingKind::ServerPackage, Severity::Warning, shown, {ini},
                   "ServerPackages=" + shown + " is there more than once: clients are sent it once; remove the repeats");
        if (count > 0) continue;
        const std::int64_t found = Resolve(name);
        if (found == kNotFound) {
            Report(FindingKind::ServerPackage, Severity::Error, shown, {ini},
                   "ServerPackages=" + shown +
                       " names a package that is in no search folder nor the cache: the server cannot start a "
                       "match with it; install it or remove the line");
        } else if (found >= 0) {
            roots_.push_back(static_cast<std::size_t>(found));
        }
    }
}

void Auditor::Redirect(const ListingStore::Folder& redirect) {
    // What clients may download: the custom packages that the ServerPackages= entries and the
    // maps need, each with what first needed it.
    std::vector<std::int64_t> neededBy(files_.size(), kUnresolved);
    std::vector<std::size_t> queue;
    for (const std::size_t root : roots_) {
        if (neededBy[root] != kUnresolved) continue;
        neededBy[root] = kNotFound;
        queue.push_back(root);
    }
    for (std::size_t index = 0; index < files_.size(); ++index) {
        if (!IsLoaded(index) || !IsMapExtension(lookup_.Search().folders[files_[index].folder].extension)) continue;
        if (neededBy[index] != kUnresolved) continue;
        neededBy[index] = kNotFound;
        queue.push_back(index);
    }
    for (std::size_t at = 0; at < queue.size(); ++at) {
        for (const std::uint32_t id : files_[queue[at]].dependencies) {
            const std::int64_t found = Resolve(id);
            if (found < 0 || neededBy[found] != kUnresolved) continue;
            neededBy[found] = static_cast<std::int64_t>(queue[at]);
            queue.push_back(static_cast<std::size_t>(found));
        }
    }

    struct Served {
        std::size_t file = 0;       // the server's
        std::string clientName;     // the file clients ask for
        std::string why;
        std::optional<FoundEntry> there;
        ReadOutcome outcome;
    };
    std::vector<Served> served;
    std::unordered_set<std::string> used; // the redirect's files that are served
    for (const std::size_t index : queue) {
        const AuditFile& file = files_[index];
        if (IsStockFile(file)) continue;
        Served one;
        one.file = index;
        one.clientName = file.folder >= 0 ? file.Name() : AnsiToUtf8(CachedAs(file));
        one.why = neededBy[index] >= 0 ? "needed by " + files_[neededBy[index]].Name()
                  : file.folder >= 0 && IsMapExtension(lookup_.Search().folders[file.folder].extension) ? "a map"
                                                                                                   : "in ServerPackages=";
        one.there = FindFile(store_, &redirect, one.clientName + ".uz2");
        const std::optional<FoundEntry> plain = FindFile(store_, &redirect, one.clientName);
        if (!one.there) one.there = plain;
        if (one.there) used.insert(one.there->path);
        if (plain) used.insert(plain->path);
        served.push_back(std::move(one));
    }
    InParallel(served.size(), std::max(1u, options_.threads), [&](std::size_t i) {
        if (served[i].there) served[i].outcome = ReadHeaderOf(served[i].there->path);
    }, {});
    result_.filesRead += static_cast<std::size_t>(std::count_if(served.begin(), served.end(), [](const Served& one) { return one.there.has_value(); }));

    for (const Served& one : served) {
        const AuditFile& file = files_[one.file];
        const std::string server = Shown(file.path);
        if (!one.there) {
            Report(FindingKind::Redirect, Severity::Error, Package(file), {server},
                   "clients need " + one.clientName + " (" + one.why + ") but the redirect holds neither " + one.clientName +
                       ".uz2 nor " + one.clientName + ": compress it (ucc compress) and upload " + one.clientName + ".uz2");
            continue;
        }
        const std::string there = FileNameToUtf8(one.there->name);
        const std::string thereShown = FileNameToUtf8(one.there->path);
        if (!one.outcome.IsPackage()) {
            Report(FindingKind::Redirect, Severity::Error, Package(file), {server, thereShown},
                   there + " cannot be read: " + Describe(one.outcome) + "; clients cannot load it: compress " + server +
                       " and upload it again");
        } else if (one.outcome.header.hasGuid && file.hasGuid && GuidText(one.outcome.header.guid) != file.GuidShown()) {
            Report(FindingKind::Redirect, Severity::Error, Package(file), {server, thereShown},
                   "stale: the redirect's " + there + " has the GUID " + GuidText(one.outcome.header.guid) +
                       ", the server's " + file.GuidShown() + ": clients that download it fail with a version mismatch; compress " + server +
                       " and upload it again");
        } else if (there != one.clientName + ".uz2" && there != one.clientName) {
            Report(FindingKind::Redirect, Severity::Error, Package(file), {server, thereShown},
                   "clients ask for " + one.clientName + (IsCompressedPackagePath(there) ? ".uz2" : "") + " but it is named " +
                       there + " there: a web server that tells letter case apart does not find it; rename it");
        }
    }
    store_.Search(redirect, NamePattern("*"), [&](const FoundEntry& entry) {
        if (entry.isDirectory || used.contains(entry.path)) return false;
        const std::string name = FileNameToUtf8(entry.name);
        Report(FindingKind::Redirect, Severity::Info, name.substr(0, name.find('.')), {FileNameToUtf8(entry.path)},
               "nothing that clients may download needs " + name + ": it can go from the redirect");
        return false;
    });
}

// The words of the ini, folded: a package that one of them spells is named by the ini (as a
// ServerActors=, EditPackages= or [Package.Class] line names it).
std::unordered_set<std::u32string> IniWords(std::string_view text) {
    std::unordered_set<std::u32string> words;
    for (std::string_view line : Split(text, "\n")) {
        line = Trimmed(line);
        if (line.starts_with(';')) continue;
        std::size_t start = 0;
        while (start < line.size()) {
            const auto isWordByte = [](char c) {
                const auto byte = static_cast<unsigned char>(c);
                return byte >= 0x80 || (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
                       (byte >= 'a' && byte <= 'z') || c == '_' || c == '-';
            };
            while (start < line.size() && !isWordByte(line[start])) ++start;
            std::size_t end = start;
            while (end < line.size() && isWordByte(line[end])) ++end;
            if (end > start) words.insert(Folded(AnsiToUtf8(line.substr(start, end - start))));
            start = end;
        }
    }
    return words;
}

AuditResult Auditor::Run() {
    std::string whyNot;
    if (!lookup_.Revalidate(&whyNot)) {
        result_.error = whyNot;
        return result_;
    }
    if (std::string problem = FolderProblem(); !problem.empty()) {
        result_.error = std::move(problem);
        return result_;
    }
    const ListingStore::Folder* redirect = options_.redirect ? store_.Open(*options_.redirect) : nullptr;
    if (options_.redirect && !redirect) {
        result_.error = "cannot list the redirect folder " + FileNameToUtf8(*options_.redirect);
        return result_;
    }

    ListSearchFolders();
    ListCaches();
    ReadFiles();
    SameNames();
    CheckLoaded();
    ServerPackages();
    if (redirect) Redirect(*redirect);

    // A custom package that no map loads, no package the game loads imports and the ini does not name.
    const std::unordered_set<std::u32string> iniWords = IniWords(lookup_.Search().iniText);
    const std::string ini = lookup_.Search().iniPath.empty() ? std::string("the game's ini") : Shown(lookup_.Search().iniPath);
    for (std::size_t index = 0; index < files_.size(); ++index) {
        const AuditFile& file = files_[index];
        if (!IsLoaded(index) || !file.read || imported_[index] || IsStockFile(file) ||
            IsMapExtension(lookup_.Search().folders[file.folder].extension) || iniWords.contains(file.key))
            continue;
        Report(FindingKind::Unused, Severity::Info, Package(file), {Shown(file.path)},
               "no map, no other package and no line of " + ini +
                   " names it: a candidate for clean-up (a mutator may still be listed in its .int or .ucl file)");
    }

    // By kind, then by package without regard to ASCII case (byte order), then by files.
    const auto lowerLess = [](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            return static_cast<unsigned char>(AsciiLower(x)) < static_cast<unsigned char>(AsciiLower(y));
        });
    };
    std::stable_sort(result_.findings.begin(), result_.findings.end(), [&](const Finding& a, const Finding& b) {
        if (a.kind != b.kind) return a.kind < b.kind;
        if (lowerLess(a.package, b.package)) return true;
        if (lowerLess(b.package, a.package)) return false;
        return a.files < b.files;
    });
    return result_;
}

} // namespace

AuditResult AuditInstallation(ListingStore& store, const std::string& installDir, const std::string& userFolder,
                              const AuditOptions& options) {
    Auditor auditor(store, installDir, userFolder, options);
    return auditor.Run();
}

} // namespace lintara
