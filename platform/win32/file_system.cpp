/*
 * Windows file-system queries through the ANSI functions. It gives stamps of files and folders
 * (volume serial, file index, size, and write and change times in nanoseconds), the current time
 * in the same units, expansion of wildcard arguments, the kind of a path, containment by final
 * path, and folder listings. StampOf opens a handle for attributes only and reads two information
 * classes from it. ListFolder takes the folder's stamp before it reads the entries.
 */
#include "platform/file_system.h"

#include "platform/system_error.h"

#include <windows.h>

#include <algorithm>

namespace lintara {

namespace {

// A FILETIME counts 100-nanosecond ticks.
std::int64_t Nanoseconds(LARGE_INTEGER ticks) { return ticks.QuadPart * 100; }
std::int64_t Nanoseconds(FILETIME time) {
    LARGE_INTEGER ticks;
    ticks.LowPart = time.dwLowDateTime;
    ticks.HighPart = static_cast<LONG>(time.dwHighDateTime);
    return Nanoseconds(ticks);
}

bool EndsInSeparator(const std::string& path) { return !path.empty() && (path.back() == '\\' || path.back() == '/'); }

// The stamp of a file or folder (`folder` says which it must be).
std::optional<FileStamp> StampOf(const std::string& path, bool folder) {
    // An empty path has no stamp.
    if (path.empty()) return std::nullopt;
    // Opened as itself (backup semantics, for a folder), for nothing but its information, and
    // shared with everybody while it is.
    const HANDLE handle = ::CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    FILE_BASIC_INFO basic{};
    // The kind check sits between the two queries. A file asked for as a folder, or the reverse,
    // fails before the second query and gives no stamp.
    const bool ok = ::GetFileInformationByHandle(handle, &info) &&
                    ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) == folder &&
                    ::GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic);
    ::CloseHandle(handle);
    if (!ok) return std::nullopt;
    FileStamp stamp;
    stamp.device = info.dwVolumeSerialNumber;
    // The volume serial and the 64-bit file index, joined high half first, identify the file on
    // its volume the way a device and inode pair would.
    stamp.inode = std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow;
    stamp.size = std::uint64_t{info.nFileSizeHigh} << 32 | info.nFileSizeLow;
    stamp.modified = Nanoseconds(basic.LastWriteTime);
    // Both times come from FILE_BASIC_INFO. ChangeTime also moves on metadata changes that leave
    // LastWriteTime alone.
    stamp.changed = Nanoseconds(basic.ChangeTime);
    return stamp;
}

} // namespace

std::optional<FileStamp> StampOfFolder(const std::string& path) { return StampOf(path, true); }
std::optional<FileStamp> StampOfFile(const std::string& path) { return StampOf(path, false); }

std::int64_t FileSystemClockNow() {
    FILETIME now{};
    ::GetSystemTimePreciseAsFileTime(&now);
    return Nanoseconds(now);
}

std::string SystemPath(std::string path) { return path; }

std::vector<std::string> FilesNamedBy(const std::string& argument) {
    // The folder part ends at the last "\", "/" or ":". "C:*.txt" keeps "C:" and "dir\a?.u" keeps
    // "dir\".
    const std::size_t folderEnd = argument.find_last_of("\\/:");
    const std::string folder = folderEnd == std::string::npos ? std::string() : argument.substr(0, folderEnd + 1);
    // Only wildcards after the folder part count. An argument with none there is returned as it
    // is, whether or not it exists.
    if (argument.find_first_of("*?", folder.size()) == std::string::npos) return {argument};
    std::vector<std::string> names;
    WIN32_FIND_DATAA data{};
    const HANDLE search = ::FindFirstFileA(argument.c_str(), &data);
    // No match gives an empty list.
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        // Folders that match the pattern are left out.
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.emplace_back(data.cFileName);
    } while (::FindNextFileA(search, &data));
    ::FindClose(search);
    // Names are sorted case-blind in the invariant locale, so the order does not depend on the
    // user's language settings.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return ::CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()), b.data(),
                                static_cast<int>(b.size())) == CSTR_LESS_THAN;
    });
    // FindFirstFileA gives bare names, so the folder part of the argument is put back after
    // sorting.
    for (std::string& name : names) name.insert(0, folder);
    return names;
}

PathKind KindOfPath(const std::string& path) {
    if (path.empty()) return {};
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        // An empty path and every not-found kind of error give the default-constructed PathKind.
        // Only other errors are reported as Unreadable, with the system's text.
        switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_PATHNAME:
        case ERROR_FILENAME_EXCED_RANGE:
        case ERROR_INVALID_DRIVE: return {};
        default: return {PathKind::Kind::Unreadable, SystemErrorText(error)};
        }
    }
    return {(attributes & FILE_ATTRIBUTE_DIRECTORY) ? PathKind::Kind::Folder : PathKind::Kind::File, {}};
}

bool IsSameOrBelow(const std::string& path, const std::string& folder) {
    // The final paths, links followed, as the system names them.
    const auto final = [](const std::string& name) -> std::string {
        const HANDLE handle = ::CreateFileA(name.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (handle == INVALID_HANDLE_VALUE) return {};
        char buffer[MAX_PATH * 4] = "";
        const DWORD length = ::GetFinalPathNameByHandleA(handle, buffer, sizeof buffer, FILE_NAME_NORMALIZED);
        ::CloseHandle(handle);
        // A failed open, or a final path that does not fit the buffer, gives an empty string,
        // which makes the answer false.
        return length > 0 && length < sizeof buffer ? std::string(buffer, length) : std::string();
    };
    // An empty path stands for the current folder.
    std::string p = final(path.empty() ? "." : path), f = final(folder.empty() ? "." : folder);
    if (p.empty() || f.empty()) return false;
    ::CharLowerBuffA(p.data(), static_cast<DWORD>(p.size()));
    ::CharLowerBuffA(f.data(), static_cast<DWORD>(f.size()));
    while (f.size() > 1 && (f.back() == '\\' || f.back() == '/')) f.pop_back();
    // Both paths are lowered with CharLowerBuffA for a case-blind compare. Trailing separators
    // come off the folder, but at least one character stays. The path must then equal the folder
    // or continue with a separator, so "c:\ab" is not below "c:\a".
    return p.starts_with(f) && (p.size() == f.size() || p[f.size()] == '\\' || p[f.size()] == '/');
}

std::optional<FolderContents> ListFolder(const std::string& path, std::string* whyNot) {
    const auto fail = [&](DWORD error) -> std::optional<FolderContents> {
        if (whyNot) *whyNot = SystemErrorText(error);
        return std::nullopt;
    };
    const std::optional<FileStamp> stamp = StampOfFolder(path);
    // The reason is taken from the system's last error after the stamp fails. An empty path makes
    // no system call and is reported as path not found.
    if (!stamp) return fail(path.empty() ? ERROR_PATH_NOT_FOUND : ::GetLastError());
    FolderContents contents;
    contents.stamp = *stamp;
    const std::string pattern = path + (EndsInSeparator(path) ? "*" : "\\*");
    WIN32_FIND_DATAA data{};
    const HANDLE search = ::FindFirstFileA(pattern.c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        // A search that finds nothing gives an empty listing with the stamp, not a failure.
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_NO_MORE_FILES) return contents;
        return fail(error);
    }
    do {
        const std::string_view name = data.cFileName;
        if (name == "." || name == "..") continue;
        FolderEntry::Kind kind = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? FolderEntry::Kind::Folder : FolderEntry::Kind::File;
        // Reparse points are marked Unknown rather than taken as file or folder, because their
        // attributes alone do not say what they lead to.
        if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) kind = FolderEntry::Kind::Unknown;
        contents.entries.push_back({std::string(name), kind});
    } while (::FindNextFileA(search, &data));
    // The error is read before FindClose can change it. Anything but ERROR_NO_MORE_FILES means the
    // listing stopped early, and no partial listing is returned.
    const DWORD error = ::GetLastError();
    ::FindClose(search);
    if (error != ERROR_NO_MORE_FILES) return fail(error);
    return contents;
}

} // namespace lintara
