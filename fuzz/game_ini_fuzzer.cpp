// The game's ini, a cache's cache.ini and the files of a small made-up installation, as --as-game
// reads them: the input up to its first zero byte is System/UT2004.ini, up to the next
// Cache/cache.ini, and the rest names files to make under the install directory, one a line
// (such as "Addons/Rock.utx" or "Cache/ABCD.uxx").
//
// Besides surviving the input, a lookup must never find a package outside the folders that the
// ini names: a cached package lies in its cache folder, and a package found on a search path lies
// in that path's folder; and where that folder lies in the made-up tree (an ini may name folders
// beside it, which the game searches too), so does the package, links and ".." resolved.
#include "install/game_ini.h"
#include "install/game_lookup.h"
#include "fuzz/scratch.h"
#include "platform/text.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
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

// Whether the path lies in the tree, links and ".." resolved.
bool InTree(const std::string& path, const std::string& root) {
    std::error_code ignored;
    const std::string resolved = std::filesystem::weakly_canonical(path, ignored).string();
    return Below(resolved, std::filesystem::weakly_canonical(root, ignored).string());
}

// Makes the installation afresh: a few files for the lookups to find, inside and beside it, and
// the files that the input names, as far as they stay inside it.
void MakeTree(const std::string& root, const std::string& install, std::string_view listed) {
    std::filesystem::remove_all(install);
    for (const char* folder : {"System", "Maps", "Cache"}) std::filesystem::create_directories(install + "/" + folder);
    for (const char* file : {"System/Core.u", "Maps/Map.ut2", "Cache/0123.uxx", "Cache/ABCD.uxx", "Secret.uxx"})
        lintara::fuzz::WriteWholeFile(install + "/" + file, "x");
    lintara::fuzz::WriteWholeFile(root + "/Outside.u", "x");
    int made = 0;
    for (const std::string_view line : lintara::Split(listed, "\n")) {
        if (++made > 16) break;
        bool inside = !line.empty();
        for (const std::string_view part : lintara::Split(line, "/"))
            inside = inside && !part.empty() && part != "." && part != ".." && part.find_first_of(std::string_view("\\\0\r", 3)) == std::string_view::npos;
        if (!inside) continue;
        // A name that cannot be made (its folder is a file, it is too long) is passed over.
        const std::filesystem::path path = std::filesystem::path(install) / std::string(line);
        std::error_code ignored;
        std::filesystem::create_directories(path.parent_path(), ignored);
        if (!std::filesystem::exists(path, ignored)) std::ofstream(path) << 'x';
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string root = lintara::fuzz::ScratchFolder();
    static const std::string install = root + "/ut";
    const lintara::fuzz::SplitInput input = lintara::fuzz::SplitAtZero(data, size);
    const lintara::fuzz::SplitInput rest = lintara::fuzz::SplitAtZero(
        reinterpret_cast<const std::uint8_t*>(input.second.data()), input.second.size());

    // The parse alone: every line of the section gives at most one entry.
    const lintara::GameSearchSettings settings = lintara::ReadGameSearchSettings(input.first);
    if (settings.paths.empty()) Fail("no search paths, not even the defaults");
    std::size_t lines = 1;
    for (char c : input.first) lines += c == '\n';
    if (lintara::ReadIniSection(input.first, "Core.System").size() > lines) Fail("more entries than lines");

    MakeTree(root, install, rest.second);
    lintara::fuzz::WriteWholeFile(install + "/System/UT2004.ini", input.first);
    lintara::fuzz::WriteWholeFile(install + "/Cache/cache.ini", rest.first);
    lintara::ListingStore store;
    std::string whyNot;
    const std::optional<lintara::GameSearch> search = lintara::LoadGameSearch(store, install, "", &whyNot);
    if (!search) Fail("the scratch ini files could not be read");
    lintara::GameLookup lookup(store, install, "");
    if (!lookup.Revalidate(&whyNot)) Fail("the scratch ini files could not be read");

    // The names to look up: some fixed ones, those of the files made, and those the cache names.
    std::vector<std::string> names = {"core", "map", "outside", "secret", "..", "../outside"};
    const auto add = [&](std::string_view file) {
        std::string name(file.substr(0, file.find('.')));
        if (const std::size_t slash = name.find_last_of('/'); slash != std::string::npos) name.erase(0, slash + 1);
        for (char& c : name) c = lintara::AsciiLower(c);
        if (!name.empty() && names.size() < 48) names.push_back(name);
    };
    for (const std::string_view line : lintara::Split(rest.second, "\n")) add(line);
    for (const lintara::GameSearch::Cache& cache : search->caches)
        for (std::size_t i = 0; i < cache.entries.size() && i < 8; ++i) add(cache.entries[i].value);

    for (const std::string& name : names) {
        const lintara::PackageLocation found = lookup.Locate(name);
        if (found.IsMissing()) continue;
        std::string folder;
        if (found.kind == lintara::PackageLocation::Kind::Cache) {
            for (const auto& cache : search->caches)
                if (Below(found.path, cache.path)) folder = cache.path;
        } else if (Below(found.path, search->folders.at(found.folder).path)) {
            folder = search->folders[found.folder].path;
        }
        if (folder.empty()) Fail("a package was found outside the folders the ini names");
        if (InTree(folder + "/x", root) && !InTree(found.path, root)) Fail("a package was found outside the made-up tree");
    }
    return 0;
}
