#pragma once

#include <functional>
#include <memory>
#include <string>

namespace lintara {

// One entry that a file search yields.
struct FoundEntry {
    std::string name; // the entry's name, without its folder
    std::string path; // its path, as the platform's file functions take it
    bool isDirectory = false;
};

// Searches one folder for the entries whose names match the last component of a pattern, as the
// Windows file search does it: letter case ignored, "*" any run of characters, "?" any one, and
// a trailing ".*" that also matches a name without extension. Backslash and slash both separate
// components.
//
// On Windows every search asks the system (FindFirstFileA). Elsewhere the searcher lists a folder
// once and answers from that listing for as long as the folder is unchanged: a kept listing is
// checked against the folder's change stamp (device, inode, modification time to the nanosecond)
// the first time a round of searches uses it, and listed again when the stamp differs, or when the
// listing was taken less than two seconds after the folder last changed (a change within the same
// tick of a coarse clock would not move the stamp). Links among the entries are followed each time
// they match, so a link counts as what it points to at that moment.
class FileSearcher {
public:
    FileSearcher();
    FileSearcher(FileSearcher&&) noexcept;
    FileSearcher& operator=(FileSearcher&&) noexcept;
    ~FileSearcher();

    // Starts a new round: every folder is checked again before its next use, so the searches that
    // follow see the file system as it is now.
    void Revalidate();

    // Hands each matching entry to `visit`, in the order the file system gives them, until `visit`
    // returns true; returns whether it did. A search that cannot be started (the folder is absent
    // or not accessible, the pattern is malformed or names no entry) yields nothing.
    bool Search(const std::string& pattern, const std::function<bool(const FoundEntry&)>& visit);

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace lintara
