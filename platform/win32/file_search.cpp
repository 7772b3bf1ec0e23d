#include "platform/file_search.h"

#include <windows.h>

namespace lintara {

// The system's own search answers every time; nothing is kept.
struct FileSearcher::State {};

FileSearcher::FileSearcher() : state_(std::make_unique<State>()) {}
FileSearcher::FileSearcher(FileSearcher&&) noexcept = default;
FileSearcher& FileSearcher::operator=(FileSearcher&&) noexcept = default;
FileSearcher::~FileSearcher() = default;

void FileSearcher::Revalidate() {}

bool FileSearcher::Search(const std::string& pattern, const std::function<bool(const FoundEntry&)>& visit) {
    if (pattern.empty()) return false;
    WIN32_FIND_DATAA data{};
    const HANDLE handle = ::FindFirstFileA(pattern.c_str(), &data);
    if (handle == INVALID_HANDLE_VALUE) return false;
    // The pattern up to its last separator, which it keeps, is the entries' folder.
    const std::size_t separator = pattern.find_last_of("\\/");
    const std::string folder = separator == std::string::npos ? "" : pattern.substr(0, separator + 1);
    bool taken = false;
    do {
        const FoundEntry entry{data.cFileName, folder + data.cFileName, (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0};
        taken = visit(entry);
    } while (!taken && ::FindNextFileA(handle, &data));
    ::FindClose(handle);
    return taken;
}

} // namespace lintara
