/*
 * Answers questions about paths on POSIX with stat, realpath and readdir: what a path is, whether
 * one lies inside another, the stamps that show whether a file or folder changed, and what a
 * folder holds. Backslashes become slashes, and an empty path means the current folder except in
 * StampOfFile. Times are counted in nanoseconds so that stamps compare as plain integers.
 */
#include "platform/file_system.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace lintara {

namespace {

const char* Where(const std::string& path) { return path.empty() ? "." : path.c_str(); }

// Seconds times a billion plus the nanoseconds: 2 s and 5 ns give 2000000005. A signed 64-bit
// count reaches about 292 years either side of 1970.
std::int64_t Nanoseconds(const timespec& t) { return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; }

FileStamp StampOf(const struct stat& info) {
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
            static_cast<std::uint64_t>(info.st_size), Nanoseconds(info.st_mtim), Nanoseconds(info.st_ctim)};
}

FolderEntry::Kind KindOf(unsigned char type) {
    switch (type) {
    case DT_REG: return FolderEntry::Kind::File;
    case DT_DIR: return FolderEntry::Kind::Folder;
    // A link, or an entry whose type readdir did not give, is not guessed from the listing but
    // left Unknown.
    case DT_LNK:
    case DT_UNKNOWN: return FolderEntry::Kind::Unknown;
    default: return FolderEntry::Kind::File; // pipes, devices, sockets: not folders
    }
}

} // namespace

std::string SystemPath(std::string path) {
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

// An argument is taken as one file name as it stands; no wildcard is expanded here.
std::vector<std::string> FilesNamedBy(const std::string& argument) { return {argument}; }

PathKind KindOfPath(const std::string& path) {
    struct stat info {};
    if (::stat(Where(path), &info) == 0) return {S_ISDIR(info.st_mode) ? PathKind::Kind::Folder : PathKind::Kind::File, {}};
    // A path that is not there, or that runs through something that is no folder, is neither file
    // nor folder and gives the default PathKind.
    if (errno == ENOENT || errno == ENOTDIR) return {};
    return {PathKind::Kind::Unreadable, std::strerror(errno)};
}

bool IsSameOrBelow(const std::string& path, const std::string& folder) {
    char* const resolvedPath = ::realpath(Where(path), nullptr);
    char* const resolvedFolder = ::realpath(Where(folder), nullptr);
    bool below = false;
    if (resolvedPath && resolvedFolder) {
        const std::string_view p = resolvedPath, f = resolvedFolder;
        // Both paths are first resolved through links and dots. The path is below when the folder
        // is a prefix that ends at a slash: /a/b/c is below /a/b, /a/bc is not, and every path is
        // below /. A path that cannot be resolved is never below.
        below = p.starts_with(f) && (p.size() == f.size() || p[f.size()] == '/' || f == "/");
    }
    std::free(resolvedPath);
    std::free(resolvedFolder);
    return below;
}

std::optional<FileStamp> StampOfFolder(const std::string& path) {
    struct stat info {};
    if (::stat(Where(path), &info) != 0 || !S_ISDIR(info.st_mode)) return std::nullopt;
    return StampOf(info);
}

std::optional<FileStamp> StampOfFile(const std::string& path) {
    struct stat info {};
    // An empty path names no file here, unlike StampOfFolder, where it means the current folder.
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return std::nullopt;
    return StampOf(info);
}

std::int64_t FileSystemClockNow() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return Nanoseconds(now);
}

std::optional<FolderContents> ListFolder(const std::string& path, std::string* whyNot) {
    const auto fail = [&](int error) -> std::optional<FolderContents> {
        if (whyNot) *whyNot = std::strerror(error);
        return std::nullopt;
    };
    // The stamp before the entries: a change while they are read moves the stamp past this one.
    struct stat info {};
    if (::stat(Where(path), &info) != 0) return fail(errno);
    if (!S_ISDIR(info.st_mode)) return fail(ENOTDIR);
    FolderContents contents;
    contents.stamp = StampOf(info);
    DIR* dir = ::opendir(Where(path));
    if (!dir) return fail(errno);
    // readdir returns null both at the end and on an error, so errno is cleared first and only a
    // changed errno tells the two apart.
    errno = 0;
    while (const dirent* found = ::readdir(dir)) {
        const std::string_view name = found->d_name;
        // The folder's own entry and its parent's are left out.
        if (name != "." && name != "..") contents.entries.push_back({std::string(name), KindOf(found->d_type)});
    }
    const int error = errno;
    ::closedir(dir);
    if (error != 0) return fail(error);
    return contents;
}

} // namespace lintara
