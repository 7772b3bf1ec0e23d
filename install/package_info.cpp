#include "install/package_info.h"

#include "analysis/package_file.h"
#include "platform/code_page.h"

namespace lintara {

PackageInfo InfoOf(const std::string& path, const StockSet& stock) {
    PackageInfo info;
    info.outcome = ReadHeaderOf(path);
    info.compressed = IsCompressedPackagePath(path);
    info.fileName = path.substr(path.find_last_of("/\\") + 1);
    if (info.compressed) info.fileName.resize(info.fileName.size() - 4);
    if (!info.outcome.IsPackage()) return info;
    // Names are compared as the game writes them: file names are UTF-8 here, the table ASCII.
    info.guid = stock.CompareGuid(info.fileName, GuidTextOf(info.outcome.header), &info.stockGuid);
    info.stock = info.guid != StockSet::Guid::NotStock;
    return info;
}

} // namespace lintara
