#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace lintara::bench {

// A game server's installation as lintara-audit reads it, and the package files in it.
struct AuditTree {
    std::string dir;                   // the install directory: ROOT/UT2004
    std::vector<std::string> packages; // every package file of its search folders and its cache
    int files = 0;                     // in the install tree
    std::size_t packageBytes = 0;
};

// 27,000 files: 1,210 packages of realistic size (64 KB to 4 MB on a log scale, 1.3 GB with the
// cache's) in the search folders of the default paths, each importing 20 to 60 of the others and
// of the stock names, a few of them missing; 100 cache files with their cache.ini lines; the rest
// localisation, web, music and other files that are no package. Its ini names ServerPackages.
// The same bytes every time.
AuditTree WriteRealisticAuditTree(const std::string& root);

// A hostile size: one search folder (Textures) of `packages` small packages (200,000 unless told),
// each importing five others, beside a System folder with its ini.
AuditTree WriteWideAuditTree(const std::string& root, int packages = 200000);

} // namespace lintara::bench
