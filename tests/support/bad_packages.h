#pragma once

#include "tests/support/temp_tree.h"

#include <string>
#include <string_view>
#include <vector>

namespace lintara::fixtures {

// One input of each kind of bad package of the README's bad-input table, in a tree of their
// own, beside the installation "ut" that they are checked against: System/Core.u,
// Textures/Rocks.utx and Textures/Éclair.utx (its name in UTF-8, as a POSIX file system holds it).
//
// The kinds: "missing", "denied", "folder", "shorter than the header", "wrong tag",
// "zero name count", "zero import count", "tables past the end", "name offset 0x80000000",
// "import offset 0xFFFFFFFF", "huge counts", "names beyond the table's limit" (a sparse 200 MiB
// file whose header claims 0xFFFFFFFF names), "odd names" (a wildcard, a separator and a byte
// above 0x7F: "Co?e", "Sub\Core", "\xC9clair"), and "good", a package that imports Core and
// Engine.
class BadPackages {
public:
    BadPackages();

    const TempTree& Tree() const { return tree_; }
    std::string InstallDir() const { return (tree_ / "ut").string(); }

    // The path of the input of that kind. For "denied": a file that this process may not read,
    // which for root is a write-only file of the kernel's; empty when there is none to be had.
    std::string Path(std::string_view kind) const;

    static const std::vector<std::string>& Kinds();

private:
    TempTree tree_;
    std::string denied_;
};

} // namespace lintara::fixtures
