#include "cli/game_lookup.h"

#include "platform/code_page.h"
#include "platform/file_error.h"
#include "platform/read_only_file.h"

#ifndef _WIN32
#include "platform/posix/home_folder.h"
#endif

#include <new>
#include <optional>

namespace lintara::cli {

namespace {

#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

constexpr std::uint64_t kLargestIni = 16 * 1024 * 1024;

std::string Joined(const std::string& folder, std::string_view relative) {
    std::string path = folder;
    if (!path.empty() && path.back() != '/' && path.back() != '\\') path += kSeparator;
    path += relative;
    return path;
}

bool HasWildcards(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

// A name that may stand for one file in one folder: no separator, no wildcard, and no climbing.
bool IsPlainFileName(std::string_view name) {
    return !name.empty() && name.find_first_of("\\/") == std::string_view::npos && !HasWildcards(name) &&
           StaysInsideContentFolder(name) && name != ".";
}

// The first file of the folder named `fileName` (a plain name), as the lookup compares names.
std::optional<std::string> FindFile(FileSearcher& searcher, const std::string& folder, const std::string& fileName) {
    const FileSearcher::Folder* opened = searcher.Open(folder);
    if (!opened) return std::nullopt;
    std::optional<std::string> found;
    searcher.Search(*opened, NamePattern(fileName), [&](const FoundEntry& entry) {
        if (!CountsAsFile(entry)) return false;
        found = entry.path;
        return true;
    });
    return found;
}

// The whole of a small text file; false with *whyNot ("PATH: cannot be read: REASON").
bool ReadTextFile(const std::string& path, std::string& text, std::string* whyNot) {
    OpenFailure failure;
    std::string why;
    try {
        std::optional<ReadOnlyFile> file = ReadOnlyFile::Open(path, &failure);
        if (!file) {
            why = "cannot open: " + failure.message;
        } else if (file->Size() > kLargestIni) {
            why = "over 16 MiB: not read";
        } else {
            text.resize(static_cast<std::size_t>(file->Size()));
            text.resize(file->Read(reinterpret_cast<std::uint8_t*>(text.data()), text.size()));
            return true;
        }
    } catch (const FileError& error) {
        why = error.what();
    } catch (const std::bad_alloc&) {
        why = "out of memory while reading";
    }
    if (whyNot) *whyNot = path + ": " + why;
    return false;
}

// A folder that the ini names relative to System, as components relative to the install
// directory: "../Addons/Textures" gives Addons, Textures. Empty when it is absolute.
std::optional<std::vector<std::string>> FromInstallDir(std::string_view folder) {
    if (folder.starts_with('/') || folder.starts_with('\\') || (folder.size() >= 2 && folder[1] == ':')) return std::nullopt;
    std::vector<std::string> parts = {"System"};
    std::size_t start = 0;
    while (start <= folder.size()) {
        std::size_t end = folder.find_first_of("\\/", start);
        if (end == std::string_view::npos) end = folder.size();
        const std::string_view part = folder.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == ".." && !parts.empty() && parts.back() != "..") {
            parts.pop_back();
        } else {
            parts.emplace_back(part);
        }
    }
    return parts;
}

std::string JoinedParts(const std::vector<std::string>& parts, char separator) {
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : std::string(1, separator)) + part;
    return text;
}

std::optional<GameSearch::Folder> SearchFolder(const std::string& installDir, std::string_view path) {
    const std::size_t slash = path.find_last_of("\\/");
    const std::string_view folder = slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
    const std::string_view pattern = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (!pattern.starts_with('*') || HasWildcards(pattern.substr(1))) return std::nullopt;
    const auto parts = FromInstallDir(folder);
    if (!parts) return std::nullopt;
    const std::string relative = JoinedParts(*parts, '/');
    return GameSearch::Folder{Joined(installDir, JoinedParts(*parts, kSeparator)), relative.empty() ? "." : relative,
                              std::string(pattern.substr(1))};
}

} // namespace

std::string GameUserFolder() {
#ifdef _WIN32
    return {};
#else
    const std::string home = HomeFolder();
    return home.empty() ? std::string() : Joined(home, ".ut2004");
#endif
}

bool LoadGameSearch(const std::string& installDir, const std::string& userFolder, GameSearch& search,
                    std::string* whyNot) {
    search = {};
    FileSearcher searcher;
    std::optional<std::string> ini;
    if (!userFolder.empty()) ini = FindFile(searcher, Joined(userFolder, "System"), "UT2004.ini");
    if (!ini) ini = FindFile(searcher, Joined(installDir, "System"), "UT2004.ini");
    std::string text;
    if (ini) {
        if (!ReadTextFile(*ini, text, whyNot)) return false;
        search.iniPath = *ini;
    }
    const GameSearchSettings settings = ReadGameSearchSettings(text);
    for (const std::string& path : settings.paths)
        if (auto folder = SearchFolder(installDir, path)) search.folders.push_back(std::move(*folder));

    search.cacheExt = settings.cacheExt;
    std::vector<std::string> cacheFolders;
    if (const auto parts = FromInstallDir(settings.cachePath))
        cacheFolders.push_back(Joined(installDir, JoinedParts(*parts, kSeparator)));
    if (!userFolder.empty()) cacheFolders.push_back(Joined(userFolder, "Cache"));
    for (const std::string& folder : cacheFolders) {
        GameSearch::Cache cache{folder, {}};
        if (const auto cacheIni = FindFile(searcher, folder, "cache.ini")) {
            std::string cacheText;
            if (!ReadTextFile(*cacheIni, cacheText, whyNot)) return false;
            cache.entries = ReadIniSection(cacheText, "Cache");
        }
        search.caches.push_back(std::move(cache));
    }
    return true;
}

PackageLocation GameLookup::Find(const std::string& packageName) {
    if (!StaysInsideContentFolder(packageName) || HasWildcards(packageName)) return {kMissing, {}};
    const std::string fileName = AnsiToFileName(packageName);
    const std::size_t separator = fileName.find_last_of("\\/");
    const std::string below = separator == std::string::npos ? std::string() : fileName.substr(0, separator);
    const std::string base = separator == std::string::npos ? fileName : fileName.substr(separator + 1);
    for (const GameSearch::Folder& folder : search_.folders) {
        const std::string where = below.empty() ? folder.path : Joined(folder.path, below);
        if (auto found = FindFile(searcher_, where, base + folder.extension)) return {folder.status, std::move(*found)};
    }
    std::string stem;
    for (const GameSearch::Cache& cache : search_.caches) {
        for (const IniEntry& entry : cache.entries) {
            stem = entry.value.substr(0, entry.value.find('.'));
            LowerCaseAnsi(stem);
            const std::string cacheFile = entry.key + search_.cacheExt;
            if (stem != packageName || !IsPlainFileName(cacheFile)) continue;
            if (auto found = FindFile(searcher_, cache.path, AnsiToFileName(cacheFile))) return {kCache, std::move(*found)};
        }
    }
    return {kMissing, {}};
}

} // namespace lintara::cli
