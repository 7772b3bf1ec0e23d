#include "tests/support/tree_snapshot.h"

#include "tests/support/files.h"

#include <optional>
#include <string>
#include <utility>

namespace fs = std::filesystem;

namespace lintara::fixtures {

TreeSnapshot::TreeSnapshot(const fs::path& root, std::set<std::string> ignored) {
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path relative = it->path().lexically_relative(root);
        if (it.depth() == 0 && ignored.count(relative.generic_string())) {
            if (it->is_directory()) it.disable_recursion_pending();
            continue;
        }
        Entry entry;
        entry.isFolder = it->is_directory();
        entry.modified = it->last_write_time();
        if (!entry.isFolder) {
            std::optional<std::string> bytes = ReadFile(it->path());
            entry.readable = bytes.has_value();
            if (bytes) entry.bytes = std::move(*bytes);
        }
        entries_.emplace(relative.generic_string(), std::move(entry));
    }
}

std::string TreeSnapshot::Changes(const TreeSnapshot& earlier) const {
    std::string changes;
    for (const auto& [path, was] : earlier.entries_) {
        const auto now = entries_.find(path);
        if (now == entries_.end()) changes += "removed " + path + "\n";
        else if (now->second.bytes != was.bytes || now->second.readable != was.readable)
            changes += "bytes changed " + path + "\n";
        else if (now->second.modified != was.modified || now->second.isFolder != was.isFolder)
            changes += "modified " + path + "\n";
    }
    for (const auto& [path, entry] : entries_)
        if (!earlier.entries_.count(path)) changes += "added " + path + "\n";
    return changes;
}

std::string TreeSnapshot::FileChanges(const TreeSnapshot& earlier) const {
    std::string changes;
    for (const auto& [path, was] : earlier.entries_) {
        const auto now = entries_.find(path);
        if (now == entries_.end()) changes += "removed " + path + "\n";
        else if (now->second.bytes != was.bytes || now->second.readable != was.readable)
            changes += "bytes changed " + path + "\n";
        else if (now->second.isFolder != was.isFolder || (!was.isFolder && now->second.modified != was.modified))
            changes += "modified " + path + "\n";
    }
    for (const auto& [path, entry] : entries_)
        if (!earlier.entries_.count(path)) changes += "added " + path + "\n";
    return changes;
}

} // namespace lintara::fixtures
