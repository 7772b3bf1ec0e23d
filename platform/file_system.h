#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lintara {

// What the operating system tells of files and folders, for the lookups that keep folder
// listings. Paths are used as given; on Windows "/" and "\" both separate folders.

// The path as this system's file functions take it, where the lookups let "\" and "/" both
// separate folders: on POSIX each "\" becomes "/"; on Windows, which takes both, it stays as it is.
std::string SystemPath(std::string path);

// The files that a command-line argument names. On Windows, where the command prompt leaves
// wildcards to the program, an argument whose last component holds "*" or "?" names every file
// (no folder) of its folder that matches it as the system's file search matches, in order of
// name, each written with the argument's folder as given; none when nothing matches. Any other
// argument, and every argument on POSIX, where the shell has expanded them, names itself.
std::vector<std::string> FilesNamedBy(const std::string& argument);

// What lies at a path, links followed.
struct PathKind {
    enum class Kind { Absent, File, Folder, Unreadable };
    Kind kind = Kind::Absent;
    std::string reason; // the system's text, for Unreadable
};
PathKind KindOfPath(const std::string& path);

// Whether the path names the folder or something below it, links followed (and on Windows
// without regard to letter case). False when either cannot be found.
bool IsSameOrBelow(const std::string& path, const std::string& folder);

// What identifies a file or folder and moves whenever it changes (for a folder: whenever an
// entry is added, removed or renamed in it): its device (volume) and inode (file index), its
// size, its last modification and its last status change, in nanoseconds on the file system's
// clock. A user can set the modification time back; the status-change time moves with that too.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modified = 0;
    std::int64_t changed = 0;

    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The stamp of a folder, or of a file; empty when the path names no such thing or it cannot be
// looked at.
std::optional<FileStamp> StampOfFolder(const std::string& path);
std::optional<FileStamp> StampOfFile(const std::string& path);

// The time now, on the clock of the stamps.
std::int64_t FileSystemClockNow();

// One entry of a folder, as the listing tells it. A link, or an entry whose type the listing
// does not tell, is Unknown: look at its path when it matters.
struct FolderEntry {
    enum class Kind : std::uint8_t { File, Folder, Unknown };
    std::string name;
    Kind kind = Kind::Unknown;
};

// A folder's entries, "." and ".." left out, in the order the system gives them, with its stamp
// taken before the first entry was read.
struct FolderContents {
    FileStamp stamp;
    std::vector<FolderEntry> entries;
};

// Lists the folder; empty, with *whyNot the system's text, when it is no folder or cannot be
// listed.
std::optional<FolderContents> ListFolder(const std::string& path, std::string* whyNot = nullptr);

} // namespace lintara
