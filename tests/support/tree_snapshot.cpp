/*
 * Records and compares folder trees for tests. The constructor walks the tree once and stores, for
 * each path below the root, whether it is a folder and its last-write time in the system's units.
 * For files it also stores their bytes, or the fact that they could not be read. Changes and
 * FileChanges then compare two snapshots path by path and report removals, content changes, time
 * changes and additions.
 */
#include "tests/support/tree_snapshot.h"

#include "tests/support/files.h"

#include <optional>
#include <string>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#endif

namespace fs = std::filesystem;

namespace lintara::fixtures {

namespace {

// When the file or folder was last written, as finely as the system keeps it. On Windows the
// standard library gives whole seconds only, which would hide a file written again within the
// second; the system's own time counts tenths of a microsecond.
std::int64_t ModifiedTime(const fs::directory_entry& entry) {
#ifdef _WIN32
    // On Windows the two halves of FILETIME are joined into one 64-bit count. If the call fails,
    // the standard library's time is used instead.
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (::GetFileAttributesExW(entry.path().c_str(), GetFileExInfoStandard, &data))
        return static_cast<std::int64_t>(static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32 |
                                         data.ftLastWriteTime.dwLowDateTime);
#endif
    // The clock's raw tick count is kept as it is, since snapshots only ever test these values for
    // equality.
    return entry.last_write_time().time_since_epoch().count();
}

} // namespace

TreeSnapshot::TreeSnapshot(const fs::path& root, std::set<std::string> ignored) {
    // recursive_directory_iterator does not list the root itself, which is why the root's own time
    // never enters the map.
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path relative = it->path().lexically_relative(root);
        // The ignored names are matched only against entries directly below the root. The same
        // name deeper in the tree is still recorded.
        if (it.depth() == 0 && ignored.count(relative.generic_string())) {
            // Stopping recursion keeps the ignored folder's contents out as well as the folder
            // itself.
            if (it->is_directory()) it.disable_recursion_pending();
            continue;
        }
        Entry entry;
        entry.isFolder = it->is_directory();
        entry.modified = ModifiedTime(*it);
        if (!entry.isFolder) {
            // A file that cannot be read keeps empty bytes and readable set to false, so a later
            // successful read shows as a byte change.
            std::optional<std::string> bytes = ReadFile(it->path());
            entry.readable = bytes.has_value();
            if (bytes) entry.bytes = std::move(*bytes);
        }
        // Keys use "/" on every platform, so tests name paths the same way everywhere.
        entries_.emplace(relative.generic_string(), std::move(entry));
    }
}

std::string TreeSnapshot::Changes(const TreeSnapshot& earlier) const {
    std::string changes;
    for (const auto& [path, was] : earlier.entries_) {
        const auto now = entries_.find(path);
        // The checks run in order, so a content change hides a time change on the same path, and
        // each path gives at most one line.
        if (now == entries_.end()) changes += "removed " + path + "\n";
        else if (now->second.bytes != was.bytes || now->second.readable != was.readable)
            changes += "bytes changed " + path + "\n";
        else if (now->second.modified != was.modified || now->second.isFolder != was.isFolder)
            changes += "modified " + path + "\n";
    }
    // The std::map iterates in path order, so the text is stable: removals and changes come sorted
    // first, then the additions.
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
