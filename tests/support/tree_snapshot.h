#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace lintara::fixtures {

// What a folder tree holds at one moment: every file and folder below the root, each file's bytes,
// and the time each was last modified. Comparing two snapshots shows whatever was written in
// between, even a file made and removed again (its folder's time moves).
class TreeSnapshot {
public:
    // Names directly below the root in `ignored` (and what lies below them) are left out, and so is
    // the root's own time.
    explicit TreeSnapshot(const std::filesystem::path& root, std::set<std::string> ignored = {});

    // What differs from an earlier snapshot of the same tree, a line for each path: "added",
    // "removed", "bytes changed" or "modified"; empty when nothing does.
    std::string Changes(const TreeSnapshot& earlier) const;
    // The same but for the times of folders, which move when a file is made in them and removed
    // again (a temporary file): what was added, removed or changed.
    std::string FileChanges(const TreeSnapshot& earlier) const;
    std::size_t Size() const { return entries_.size(); }

private:
    struct Entry {
        bool isFolder = false;
        bool readable = true;
        std::string bytes;
        std::int64_t modified = 0; // in the system's own units
    };
    std::map<std::string, Entry> entries_; // by path relative to the root, with "/" separators
};

} // namespace lintara::fixtures
