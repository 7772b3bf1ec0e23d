/*
 * FileSearcher on Windows asks FindFirstFileA and FindNextFileA afresh on every Search and keeps
 * no listings. Opening a folder only records its path for the current round. Revalidate ends the
 * round by dropping the recorded folders, which leaves dangling every pointer that Open returned
 * before it. ProbeFolder sorts a path into absent, not a folder, empty folder, folder with
 * entries, or unreadable.
 */
#include "platform/file_search.h"

#include "platform/win32/windows_error.h"

#include <windows.h>

#include <unordered_map>

namespace lintara {

// The system's own search answers every time: a folder is only its path.
struct FileSearcher::Folder {
    std::string path;
};

struct FileSearcher::State {
    std::unordered_map<std::string, Folder> opened; // this round's
};

FileSearcher::FileSearcher() : state_(std::make_unique<State>()) {}
FileSearcher::FileSearcher(FileSearcher&&) noexcept = default;
FileSearcher& FileSearcher::operator=(FileSearcher&&) noexcept = default;
FileSearcher::~FileSearcher() = default;

void FileSearcher::Revalidate() { state_->opened.clear(); }

const FileSearcher::Folder* FileSearcher::Open(const std::string& path) {
    // try_emplace keeps the first Folder for a path, so repeated opens in one round return the
    // same pointer. Elements of an unordered_map do not move on rehash, so earlier pointers stay
    // valid until Revalidate.
    return &state_->opened.try_emplace(path, Folder{path}).first->second;
}

bool FileSearcher::Search(const Folder& folder, const NamePattern& name, const std::function<bool(const FoundEntry&)>& visit) {
    // The pattern text goes straight to FindFirstFileA, so its wildcards follow the system's own
    // rules.
    const std::string pattern = folder.path + "\\" + name.Text();
    WIN32_FIND_DATAA data{};
    const HANDLE handle = ::FindFirstFileA(pattern.c_str(), &data);
    // No match and a failed search both give false.
    if (handle == INVALID_HANDLE_VALUE) return false;
    bool taken = false;
    do {
        const FoundEntry entry{data.cFileName, folder.path + "\\" + data.cFileName,
                               (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0};
        // The search stops at the first entry that visit takes, and the handle is closed after the
        // loop.
        taken = visit(entry);
    } while (!taken && ::FindNextFileA(handle, &data));
    ::FindClose(handle);
    return taken;
}

FolderState ProbeFolder(const std::string& path) {
    const auto unreadable = [](DWORD error) { return FolderState{FolderState::Kind::Unreadable, WindowsErrorText(error)}; };
    const auto absentOr = [&](DWORD error) {
        switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_NETPATH:
        case ERROR_INVALID_DRIVE: return FolderState{FolderState::Kind::Absent, {}};
        default: return unreadable(error);
        }
    };
    // An empty path is absent, without a system call.
    if (path.empty()) return {FolderState::Kind::Absent, {}};
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return absentOr(::GetLastError());
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return {FolderState::Kind::NotAFolder, {}};
    const char last = path.back();
    const std::string pattern = path + (last == '\\' || last == '/' ? "*" : "\\*");
    WIN32_FIND_DATAA data{};
    const HANDLE handle = ::FindFirstFileA(pattern.c_str(), &data);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        // A folder whose search finds nothing at all counts as empty. Any other failure is
        // unreadable, with the system's text.
        return error == ERROR_FILE_NOT_FOUND ? FolderState{FolderState::Kind::EmptyFolder, {}} : unreadable(error);
    }
    FolderState state{FolderState::Kind::EmptyFolder, {}};
    do {
        const std::string_view name = data.cFileName;
        // The "." and ".." entries do not make a folder non-empty. The first other entry settles
        // the answer and ends the scan.
        if (name != "." && name != "..") {
            state.kind = FolderState::Kind::Folder;
            break;
        }
    } while (::FindNextFileA(handle, &data));
    ::FindClose(handle);
    return state;
}

} // namespace lintara
