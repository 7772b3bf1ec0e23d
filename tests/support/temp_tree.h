#pragma once

#include "tests/support/tree_path.h"

#include <filesystem>
#include <string_view>

namespace lintara::fixtures {

// A fresh folder under the system's temporary folder, removed with everything in it when
// destroyed. Its root is a canonical path: no link on the way to it shows, so a path in the tree
// reads as the current directory reads once set to it. Relative paths use "/" and are UTF-8: on
// POSIX the bytes stay as they are, on Windows the names are the Unicode names they spell (so
// "\xC3\x84rger" is the file that the ANSI functions call "\xC4rger" in code page 1252). The
// paths given back use the platform's own separator.
class TempTree {
public:
    TempTree();
    ~TempTree();
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const std::filesystem::path& Root() const { return root_; }
    TreePath operator/(std::string_view relative) const;

    // Creates (or replaces) a file with these bytes, and the folders above it.
    TreePath AddFile(std::string_view relative, std::string_view bytes = {}) const;
    // Creates a folder and the folders above it.
    TreePath AddFolder(std::string_view relative) const;
    // Creates a symbolic link to the target (which need not exist), and the folders above it.
    TreePath AddSymlink(std::string_view relative, const std::filesystem::path& target) const;
    // Creates the seven content folders under `relative` (the tree's root when empty), as a game
    // installation has them; returns the install folder.
    TreePath AddInstall(std::string_view relative = {}) const;

private:
    std::filesystem::path root_;
};

} // namespace lintara::fixtures
