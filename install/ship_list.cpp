#include "install/ship_list.h"

#include "platform/code_page.h"
#include "platform/file_system.h"

#include <set>

namespace lintara {

ShipList ShipListOf(const PackageReport& report, const std::function<std::string(std::string_view extension)>& folderFor) {
    ShipList list;
    ShipFile own{report.path, 0, report.guid};
    if (const std::optional<FileStamp> stamp = StampOfFile(report.path)) own.size = stamp->size;
    list.files.push_back(own);

    std::set<std::string> listed;
    for (const DependencyRow& row : report.rows) {
        if (row.stock) continue;
        const std::string name = AnsiToUtf8(row.name);
        if (row.IsMissing()) {
            list.problems.push_back({ShipProblem::Kind::Missing, name, {}, {}});
        } else if (!row.cachedAs.empty()) {
            const std::string extension = row.cachedAs.substr(std::min(row.cachedAs.find('.'), row.cachedAs.size()));
            const std::string folder = folderFor(extension);
            list.problems.push_back({ShipProblem::Kind::OnlyInCache, name, row.file, (folder.empty() ? "" : folder + "/") + row.cachedAs});
        } else if (row.file.starts_with("../") || row.file.starts_with('/') || row.file.find(':') != std::string::npos) {
            list.problems.push_back({ShipProblem::Kind::Outside, name, row.file, {}});
        } else if (listed.insert(row.file).second) {
            list.files.push_back({row.file, row.size, row.guid});
        }
    }
    return list;
}

} // namespace lintara
