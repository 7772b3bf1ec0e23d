// The game's ini and a cache's cache.ini, as --as-game reads them from an installation: the input
// up to its first zero byte is System/UT2004.ini, the rest Cache/cache.ini.
//
// Besides surviving the input, a lookup must never find a package outside the folders that the
// ini names: a cached package lies in its cache folder, and a package found on a search path lies
// in that path's folder.
#include "install/game_ini.h"
#include "install/game_lookup.h"
#include "platform/text.h"
#include "fuzz/scratch.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace {

using lintara::fuzz::Fail;

// Whether the path lies below the folder. The folder is compared without regard to letter case,
// as the lookup finds it; the path names it as it lies on disk.
bool Below(const std::string& path, const std::string& folder) {
    return path.size() > folder.size() &&
           lintara::SameIgnoringAsciiCase(std::string_view(path).substr(0, folder.size()), folder) &&
           (path[folder.size()] == '/' || path[folder.size()] == '\\');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string install = [] {
        const std::string root = lintara::fuzz::ScratchFolder() + "/ut";
        for (const char* folder : {"System", "Maps", "Cache"}) std::filesystem::create_directories(root + "/" + folder);
        // A few files for the lookups to find, inside and beside the installation.
        for (const char* file : {"System/Core.u", "Maps/Map.ut2", "Cache/0123.uxx", "Cache/ABCD.uxx", "Secret.uxx"})
            lintara::fuzz::WriteWholeFile(root + "/" + file, "x");
        lintara::fuzz::WriteWholeFile(lintara::fuzz::ScratchFolder() + "/Outside.u", "x");
        return root;
    }();
    const lintara::fuzz::SplitInput input = lintara::fuzz::SplitAtZero(data, size);

    // The parse alone: every line of the section gives at most one entry.
    const lintara::GameSearchSettings settings = lintara::ReadGameSearchSettings(input.first);
    if (settings.paths.empty()) Fail("no search paths, not even the defaults");
    std::size_t lines = 1;
    for (char c : input.first) lines += c == '\n';
    if (lintara::ReadIniSection(input.first, "Core.System").size() > lines) Fail("more entries than lines");

    lintara::fuzz::WriteWholeFile(install + "/System/UT2004.ini", input.first);
    lintara::fuzz::WriteWholeFile(install + "/Cache/cache.ini", input.second);
    lintara::ListingStore store;
    std::string whyNot;
    const std::optional<lintara::GameSearch> search = lintara::LoadGameSearch(store, install, "", &whyNot);
    if (!search) Fail("the scratch ini files could not be read");
    lintara::GameLookup lookup(store, install, "");
    if (!lookup.Revalidate(&whyNot)) Fail("the scratch ini files could not be read");
    std::vector<std::string> names = {"core", "map", "outside", "secret", "..", "../outside"};
    for (const lintara::GameSearch::Cache& cache : search->caches)
        for (std::size_t i = 0; i < cache.entries.size() && i < 8; ++i) {
            std::string name = cache.entries[i].value.substr(0, cache.entries[i].value.find('.'));
            for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
            if (!name.empty()) names.push_back(name);
        }
    for (const std::string& name : names) {
        const lintara::PackageLocation found = lookup.Locate(name);
        if (found.IsMissing()) continue;
        bool inside = false;
        if (found.status == lintara::kCache) {
            for (const auto& cache : search->caches) inside = inside || Below(found.path, cache.path);
        } else {
            for (const auto& folder : search->folders)
                inside = inside || (folder.status == found.status && Below(found.path, folder.path));
        }
        if (!inside) Fail("a package was found outside the folders the ini names");
    }
    return 0;
}
