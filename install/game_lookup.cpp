#include "install/game_lookup.h"

#include "platform/code_page.h"
#include "platform/file_system.h"
#include "platform/text.h"

#include <optional>

namespace lintara {

namespace {

constexpr std::uint64_t kLargestIni = 16 * 1024 * 1024;

bool HasWildcards(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

// The whole of an ini, recorded among the files read; empty with *whyNot ("PATH: REASON").
std::optional<std::string> ReadIni(ListingStore& store, const std::string& path, GameSearch& search, std::string* whyNot) {
    GameSearch::ReadFile read{path, {}, store.Now()};
    read.stamp = StampOfFile(path).value_or(FileStamp{});
    std::string why;
    std::optional<std::string> text = ReadSmallFile(path, kLargestIni, &why);
    if (!text && whyNot) *whyNot = path + ": " + why;
    if (text) search.read.push_back(std::move(read));
    return text;
}

// The game's ini: System/UT2004.ini of the user's game folder when there is one, else the
// install directory's.
std::optional<std::string> FindIni(ListingStore& store, const std::string& installDir, const std::string& userFolder) {
    std::optional<FoundEntry> ini;
    if (!userFolder.empty()) ini = FindFile(store, store.Open(JoinPath(userFolder, "System")), "UT2004.ini");
    if (!ini) ini = FindFile(store, store.Open(JoinPath(installDir, "System")), "UT2004.ini");
    if (!ini) return std::nullopt;
    return ini->path;
}

// A folder that the ini names relative to System, as components relative to the install
// directory: "../Addons/Textures" gives Addons, Textures. Empty when it is absolute.
std::optional<std::vector<std::string>> FromInstallDir(std::string_view folder) {
    if (folder.starts_with('/') || folder.starts_with('\\') || (folder.size() >= 2 && folder[1] == ':')) return std::nullopt;
    std::vector<std::string> parts = {"System"};
    for (const std::string_view part : Split(folder, "\\/")) {
        if (part.empty() || part == ".") continue;
        if (part == ".." && !parts.empty() && parts.back() != "..") {
            parts.pop_back();
        } else {
            parts.emplace_back(part);
        }
    }
    return parts;
}

// The folder at the relative path from the install directory; the install directory itself, as
// given, for an empty one.
std::string BelowInstallDir(const std::string& installDir, const std::string& relative) {
    return relative.empty() ? installDir : JoinPath(installDir, relative);
}

std::optional<GameSearch::Folder> SearchFolder(const std::string& installDir, std::string_view path) {
    const std::size_t slash = path.find_last_of("\\/");
    const std::string_view folder = slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
    const std::string_view pattern = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (!pattern.starts_with('*') || HasWildcards(pattern.substr(1))) return std::nullopt;
    const auto parts = FromInstallDir(folder);
    if (!parts) return std::nullopt;
    const std::string relative = Joined(*parts, "/");
    return GameSearch::Folder{BelowInstallDir(installDir, relative), relative.empty() ? "." : relative, std::string(pattern.substr(1))};
}

} // namespace

bool IsPlainFileName(std::string_view name) {
    return !name.empty() && name.find_first_of("\\/") == std::string_view::npos && !HasWildcards(name) &&
           StaysInsideContentFolder(name) && name != ".";
}

std::optional<FoundEntry> FindFile(ListingStore& store, const ListingStore::Folder* folder, const std::string& fileName) {
    if (!folder || !IsPlainFileName(fileName)) return std::nullopt;
    std::optional<FoundEntry> found;
    store.Search(*folder, NamePattern(fileName), [&](const FoundEntry& entry) {
        if (entry.isDirectory) return false;
        found = entry;
        return true;
    });
    return found;
}

bool IsInACache(const std::string& folder, const GameSearch& search) {
    for (const GameSearch::Cache& cache : search.caches)
        if (IsSameOrBelow(folder, cache.path)) return true;
    return false;
}

std::string_view PackageNameOf(std::string_view fileName) { return fileName.substr(0, fileName.find('.')); }

std::string CachedPackageName(std::string_view fileName) {
    std::string name(PackageNameOf(fileName));
    LowerCaseAnsi(name);
    return name;
}

std::optional<GameSearch> LoadGameSearch(ListingStore& store, const std::string& installDir, const std::string& userFolder,
                                         std::string* whyNot) {
    GameSearch search;
    const std::optional<std::string> ini = FindIni(store, installDir, userFolder);
    std::string text;
    if (ini) {
        std::optional<std::string> read = ReadIni(store, *ini, search, whyNot);
        if (!read) return std::nullopt;
        text = std::move(*read);
        search.iniPath = *ini;
        search.iniText = text;
    }
    const GameSearchSettings settings = ReadGameSearchSettings(text);
    for (const std::string& path : settings.paths)
        if (auto folder = SearchFolder(installDir, path)) search.folders.push_back(std::move(*folder));

    search.cacheExt = settings.cacheExt;
    std::vector<std::string> cacheFolders;
    if (const auto parts = FromInstallDir(settings.cachePath)) cacheFolders.push_back(BelowInstallDir(installDir, Joined(*parts, "/")));
    if (!userFolder.empty()) cacheFolders.push_back(JoinPath(userFolder, "Cache"));
    for (const std::string& folder : cacheFolders) {
        GameSearch::Cache cache{folder, {}, {}, {}};
        if (const auto cacheIni = FindFile(store, store.Open(folder), "cache.ini")) {
            std::optional<std::string> cacheText = ReadIni(store, cacheIni->path, search, whyNot);
            if (!cacheText) return std::nullopt;
            cache.iniPath = cacheIni->path;
            cache.entries = ReadIniSection(*cacheText, "Cache");
            for (std::size_t i = 0; i < cache.entries.size(); ++i)
                cache.byPackage[CachedPackageName(cache.entries[i].value)].push_back(i);
        }
        search.caches.push_back(std::move(cache));
    }
    return search;
}

bool GameLookup::StillCurrent() {
    if (FindIni(store_, installDir_, userFolder_).value_or("") != search_.iniPath) return false;
    for (const GameSearch::Cache& cache : search_.caches) {
        const std::optional<FoundEntry> cacheIni = FindFile(store_, store_.Open(cache.path), "cache.ini");
        if ((cacheIni ? cacheIni->path : std::string()) != cache.iniPath) return false;
    }
    for (const GameSearch::ReadFile& file : search_.read) {
        const std::optional<FileStamp> stamp = StampOfFile(file.path);
        if (!stamp || !(*stamp == file.stamp) || !ListingStore::Settled(file.stamp, file.readAt)) return false;
    }
    return true;
}

bool GameLookup::Revalidate(std::string* whyNot) {
    store_.Revalidate();
    if (loaded_ && StillCurrent()) return true;
    std::optional<GameSearch> search = LoadGameSearch(store_, installDir_, userFolder_, whyNot);
    loaded_ = search.has_value();
    if (!search) return false;
    search_ = std::move(*search);
    return true;
}

std::string GameLookup::FolderFor(std::string_view extension) const {
    for (const GameSearch::Folder& folder : search_.folders)
        if (SameIgnoringAsciiCase(folder.extension, extension)) return folder.name;
    return {};
}

std::string GameLookup::FolderName(std::size_t folder) const { return search_.folders.at(folder).name; }

std::vector<std::string> GameLookup::SearchedFolders() const {
    std::vector<std::string> folders;
    for (const GameSearch::Folder& folder : search_.folders) folders.push_back(folder.path);
    for (const GameSearch::Cache& cache : search_.caches) folders.push_back(cache.path);
    return folders;
}

const std::vector<const ListingStore::Folder*>& GameLookup::OpenedFolders() {
    if (openedInRound_ != store_.Round()) {
        opened_.clear();
        for (const GameSearch::Folder& folder : search_.folders) opened_.push_back(store_.Open(folder.path));
        for (const GameSearch::Cache& cache : search_.caches) opened_.push_back(store_.Open(cache.path));
        openedInRound_ = store_.Round();
    }
    return opened_;
}

PackageLocation GameLookup::Locate(const std::string& packageName) {
    return located_.Get(store_.Round(), packageName, [&](const std::string& name) { return Find(name); });
}

PackageLocation GameLookup::Find(const std::string& packageName) {
    if (!StaysInsideContentFolder(packageName) || HasWildcards(packageName)) return {};
    const std::string name = AnsiToUtf8(packageName);
    const std::size_t separator = name.find_last_of("\\/");
    const std::string below = separator == std::string::npos ? std::string() : name.substr(0, separator);
    const std::string base = separator == std::string::npos ? name : name.substr(separator + 1);
    const std::vector<const ListingStore::Folder*>& opened = OpenedFolders();
    for (std::size_t i = 0; i < search_.folders.size(); ++i) {
        const GameSearch::Folder& folder = search_.folders[i];
        const ListingStore::Folder* searched = opened[i];
        if (searched && !below.empty()) searched = store_.OpenBelow(*searched, below);
        if (auto found = FindFile(store_, searched, base + FileNameToUtf8(folder.extension)))
            return {PackageLocation::Kind::SearchFolder, i, found->path, RelativeToInstallDir(installDir_, found->path),
                    {}};
    }
    for (std::size_t i = 0; i < search_.caches.size(); ++i) {
        const GameSearch::Cache& cache = search_.caches[i];
        const auto named = cache.byPackage.find(packageName);
        if (named == cache.byPackage.end()) continue;
        for (const std::size_t index : named->second) {
            const IniEntry& entry = cache.entries[index];
            const std::string cacheFile = entry.key + search_.cacheExt;
            if (!IsPlainFileName(cacheFile)) continue;
            if (auto found = FindFile(store_, opened[search_.folders.size() + i], AnsiToUtf8(cacheFile)))
                return {PackageLocation::Kind::Cache, 0, found->path, RelativeToInstallDir(installDir_, found->path),
                        entry.value};
        }
    }
    return {};
}

std::vector<std::string> GameLookup::FilesFor(const std::string&, const PackageLocation& location) {
    if (location.IsMissing()) return {};
    return {location.path};
}

} // namespace lintara
