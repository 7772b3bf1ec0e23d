#include "platform/file_search.h"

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
    return &state_->opened.try_emplace(path, Folder{path}).first->second;
}

bool FileSearcher::Search(const Folder& folder, const NamePattern& name, const std::function<bool(const FoundEntry&)>& visit) {
    const std::string pattern = folder.path + "\\" + name.Text();
    WIN32_FIND_DATAA data{};
    const HANDLE handle = ::FindFirstFileA(pattern.c_str(), &data);
    if (handle == INVALID_HANDLE_VALUE) return false;
    bool taken = false;
    do {
        const FoundEntry entry{data.cFileName, folder.path + "\\" + data.cFileName,
                               (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0};
        taken = visit(entry);
    } while (!taken && ::FindNextFileA(handle, &data));
    ::FindClose(handle);
    return taken;
}

} // namespace lintara
