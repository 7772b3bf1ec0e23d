/*
 * Turns a checked package's report into the files it must ship with and the packages that cannot
 * ship, and writes one listed file out. ShipListOf puts the package itself first, then walks the
 * report's dependency rows, skipping stock ones. Each remaining row becomes a problem (missing,
 * only in the cache, or outside the installation) or a file listed once per relative path.
 * WriteShipFile then hands one listed file to the output writer, either compressed in one folder
 * or in its game folder.
 */
#include "install/ship_list.h"

#include "platform/code_page.h"
#include "platform/file_system.h"

#include <set>
#include <tuple>

namespace lintara {

namespace {

// A path relative to the install directory, "/" between its folders, split into its folder and
// its name.
std::pair<std::string, std::string> FolderAndName(const std::string& relative) {
    const std::size_t slash = relative.rfind('/');
    // "Maps/DM-Foo.ut2" gives "Maps" and "DM-Foo.ut2". A bare name gets an empty folder.
    if (slash == std::string::npos) return {{}, relative};
    return {relative.substr(0, slash), relative.substr(slash + 1)};
}

std::string ExtensionOf(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    // The extension keeps its dot and starts at the last dot: "Rocks.utx" gives ".utx", and a name
    // without a dot gives "".
    return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot));
}

} // namespace


ShipList ShipListOf(const PackageReport& report, const std::function<std::string(std::string_view extension)>& folderFor) {
    ShipList list;
    ShipFile own;
    own.path = own.source = report.path;
    // When there is no "/" or "\", npos + 1 wraps to 0, and the whole path is the name.
    own.name = report.path.substr(report.path.find_last_of("/\\") + 1);
    own.folder = folderFor(ExtensionOf(own.name));
    own.guid = report.guid;
    // size stays 0 when the file cannot be stamped.
    if (const std::optional<FileStamp> stamp = StampOfFile(report.path)) own.size = stamp->size;
    list.files.push_back(own);

    // Duplicates are caught by exact relative path only, and only for listed files. Problems are
    // not deduplicated.
    std::set<std::string> listed;
    for (const DependencyRow& row : report.rows) {
        if (row.stock) continue;
        const std::string name = AnsiToUtf8(row.spelled);
        // The order decides: missing first, then cached, then outside, so a cached row is never
        // tested for lying outside.
        if (row.IsMissing()) {
            list.problems.push_back({ShipProblem::Kind::Missing, name, {}, {}});
        } else if (!row.cachedAs.empty()) {
            ShipFile cached;
            cached.folder = folderFor(ExtensionOf(row.cachedAs));
            cached.name = AnsiToFileName(row.cachedAs);
            // Folder "Textures" and name "Rocks.utx" give "Textures/Rocks.utx". An empty folder
            // leaves the name alone.
            cached.path = (cached.folder.empty() ? "" : cached.folder + "/") + cached.name;
            cached.source = row.path;
            cached.size = row.size;
            cached.guid = row.guid;
            list.problems.push_back({ShipProblem::Kind::OnlyInCache, name, row.file, std::move(cached)});
        } else if (row.file.starts_with("../") || row.file.starts_with('/') || row.file.find(':') != std::string::npos) {
            list.problems.push_back({ShipProblem::Kind::Outside, name, row.file, {}});
        } else if (listed.insert(row.file).second) {
            ShipFile file;
            file.path = row.file;
            file.source = row.path;
            std::tie(file.folder, file.name) = FolderAndName(row.file);
            file.size = row.size;
            file.guid = row.guid;
            list.files.push_back(std::move(file));
        }
    }
    return list;
}

FileResult WriteShipFile(const TargetFolder& folder, const ShipFile& file, ShipLayout layout, bool replace) {
    OutputRequest request;
    request.input = file.source;
    request.replace = replace;
    request.sameGuidIsSame = true;
    // Compressed output ignores file.folder, so every file lands directly in the target folder as
    // NAME.EXT.uz2.
    if (layout == ShipLayout::Compressed) {
        request.name = file.name + ".uz2";
        request.transform = Transform::Compress;
        return WriteOutput(folder, request);
    }
    request.name = file.name;
    return WriteOutputBelow(folder, file.folder, request);
}

} // namespace lintara
