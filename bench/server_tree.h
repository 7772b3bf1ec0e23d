#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace lintara::bench {

// The install tree of a game server, about 27,000 files in its seven content folders (maps in a
// lower-case folder), and beside it 300 packages shaped like real ones (20 to 60 package imports
// each, half of them present, but for 6 that import none, as real sets hold some; 64 KB to 4 MB
// of object data, about 280 MB in all) and one package with 1,000 package imports. The same seed gives the same bytes every time.
struct ServerTree {
    std::string dir;                           // the install directory: ROOT/UT2004
    std::vector<std::string> packages;         // the 300 packages' paths, under ROOT/Packages
    std::vector<std::string> present, missing; // the pool of names the packages import
    std::string thousand;                      // the package with 1,000 package imports
    int files = 0;                             // in the install tree
    std::size_t packageBytes = 0;              // of the 300 packages
};

// Writes the tree under `root`, which must exist, and waits until its folders have settled, as on
// a server that nobody is changing.
ServerTree WriteServerTree(const std::string& root);

} // namespace lintara::bench
