#pragma once

#include "platform/name_pattern.h"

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

// Searches folders for the entries whose names match a NamePattern. Backslash and slash both
// separate the components of a folder's path.
//
// On Windows every search asks the system (FindFirstFileA). Elsewhere the searcher lists a folder
// once and answers from that listing for as long as the folder is unchanged: a kept listing is
// checked against the folder's change stamp (device, inode, modification time to the nanosecond)
// the first time a round of searches opens the folder, and listed again when the stamp differs,
// or when the listing was taken less than two seconds after the folder last changed (a change
// within the same tick of a coarse clock would not move the stamp). Links among the entries are
// followed each time they match, so a link counts as what it points to at that moment.
class FileSearcher {
public:
    // A folder opened for the searches of one round.
    struct Folder;

    FileSearcher();
    FileSearcher(FileSearcher&&) noexcept;
    FileSearcher& operator=(FileSearcher&&) noexcept;
    ~FileSearcher();

    // Starts a new round: every folder is checked again when it is next opened, so the searches
    // that follow see the file system as it is now. The folders opened before are closed.
    void Revalidate();

    // The folder that the path names, for searches until the next round; null when it cannot be
    // searched (it is absent, no folder, or not accessible). Opening it again in the same round
    // gives the same folder.
    const Folder* Open(const std::string& path);

    // Hands each entry of the folder whose name matches to `visit`, in the order the file system
    // gives them, until `visit` returns true; returns whether it did.
    bool Search(const Folder& folder, const NamePattern& name, const std::function<bool(const FoundEntry&)>& visit);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// What a folder's path names, as a search would find it (on POSIX, folders without regard to
// letter case): for a message that says why a folder cannot be searched.
struct FolderState {
    enum class Kind {
        Folder,      // a folder that can be listed and holds entries
        EmptyFolder, // a folder that can be listed and holds nothing besides "." and ".."
        Absent,
        NotAFolder,
        Unreadable, // it is there but cannot be looked at or listed; see reason
    };
    Kind kind = Kind::Absent;
    std::string reason; // the system's text, for Unreadable
};
FolderState ProbeFolder(const std::string& path);

} // namespace lintara
