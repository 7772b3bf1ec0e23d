#include "platform/file_search.h"

#include "platform/posix/folder_listing.h"
#include "platform/wildcard_match.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include <map>
#include <optional>
#include <unordered_map>

namespace lintara {

namespace {

bool IsDirectory(const std::string& path) {
    struct stat info {};
    return ::stat(path.empty() ? "." : path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string Join(const std::string& folder, std::string_view name) {
    std::string path = folder;
    if (!path.empty() && path.back() != '/') path += '/';
    path += name;
    return path;
}

// The folder as it lies on disk: each component that does not exist as written is looked up
// among its parent's entries without regard to letter case, as on Windows.
std::optional<std::string> ResolveFolder(const std::string& folder) {
    if (IsDirectory(folder)) return folder;
    std::string resolved = folder.starts_with('/') ? "/" : "";
    std::size_t start = 0;
    while (start <= folder.size()) {
        std::size_t end = folder.find('/', start);
        if (end == std::string::npos) end = folder.size();
        const std::string component = folder.substr(start, end - start);
        start = end + 1;
        if (component.empty()) continue;
        std::string exact = Join(resolved, component);
        if (!IsDirectory(exact)) {
            DIR* dir = ::opendir(resolved.empty() ? "." : resolved.c_str());
            if (!dir) return std::nullopt;
            exact.clear();
            while (const dirent* entry = ::readdir(dir)) {
                const std::string candidate = Join(resolved, entry->d_name);
                if (SameNameIgnoringCase(component, entry->d_name) && IsDirectory(candidate)) {
                    exact = candidate;
                    break;
                }
            }
            ::closedir(dir);
            if (exact.empty()) return std::nullopt;
        }
        resolved = exact;
    }
    return resolved;
}

std::optional<FolderStamp> StampOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.empty() ? "." : path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return std::nullopt;
    return FolderStamp{info.st_dev, info.st_ino, info.st_mtim};
}

} // namespace

struct FileSearcher::Folder {
    std::string path; // as it lies on disk
    const FolderListing* listing = nullptr;
};

struct FileSearcher::State {
    // A listing kept while its folder is opened in every round.
    struct Kept {
        FolderListing listing;
        std::uint64_t usedInRound = 0;
    };
    // A folder path as the callers write it, with what it was last found to be.
    struct Opened {
        Folder folder;                 // no listing: nothing to search
        bool exact = false;            // the path named the folder as written, letter for letter
        std::uint64_t openedInRound = 0;
    };

    std::uint64_t round = 1;
    std::map<std::pair<dev_t, ino_t>, Kept> kept;
    std::unordered_map<std::string, Opened> opened; // by the path written with "/"

    // Whether what an earlier round found still holds: the folder is the one listed and unchanged,
    // and a folder found by letter case alone has not since been joined by one spelled as written.
    bool StillHolds(const std::string& written, const Opened& opened) const {
        if (!opened.folder.listing || !opened.folder.listing->Trusted()) return false;
        const auto stamp = StampOf(opened.folder.path);
        if (!stamp || !(*stamp == opened.folder.listing->Stamp())) return false;
        return opened.exact || !IsDirectory(written);
    }

    const Folder* Open(const std::string& path) {
        std::string written = path;
        for (char& c : written)
            if (c == '\\') c = '/';
        Opened& entry = opened[written];
        if (entry.openedInRound != round) {
            entry.openedInRound = round;
            if (!StillHolds(written, entry)) Find(written, entry);
            if (entry.folder.listing) kept.at({entry.folder.listing->Stamp().device, entry.folder.listing->Stamp().inode}).usedInRound = round;
        }
        return entry.folder.listing ? &entry.folder : nullptr;
    }

    void Find(const std::string& written, Opened& entry) {
        entry.folder = {};
        const auto resolved = ResolveFolder(written);
        if (!resolved) return;
        const auto stamp = StampOf(*resolved);
        if (!stamp) return;
        auto found = kept.find({stamp->device, stamp->inode});
        if (found == kept.end() || !(found->second.listing.Stamp() == *stamp) || !found->second.listing.Trusted()) {
            auto listing = FolderListing::Read(*resolved);
            if (!listing) return;
            const auto key = std::make_pair(listing->Stamp().device, listing->Stamp().inode);
            found = kept.insert_or_assign(key, Kept{std::move(*listing), round}).first;
        }
        entry.folder = {*resolved, &found->second.listing};
        entry.exact = *resolved == written;
    }
};

FileSearcher::FileSearcher() : state_(std::make_unique<State>()) {}
FileSearcher::FileSearcher(FileSearcher&&) noexcept = default;
FileSearcher& FileSearcher::operator=(FileSearcher&&) noexcept = default;
FileSearcher::~FileSearcher() = default;

void FileSearcher::Revalidate() {
    // What the round that ended did not open is let go, so that only the folders in use are kept.
    State& s = *state_;
    std::erase_if(s.opened, [&](const auto& opened) { return opened.second.openedInRound != s.round; });
    std::erase_if(s.kept, [&](const auto& kept) { return kept.second.usedInRound != s.round; });
    ++s.round;
}

const FileSearcher::Folder* FileSearcher::Open(const std::string& path) { return state_->Open(path); }

bool FileSearcher::Search(const Folder& folder, const NamePattern& name, const std::function<bool(const FoundEntry&)>& visit) {
    const FolderListing& listing = *folder.listing;
    const auto offer = [&](const FolderListing::Entry& entry) {
        FoundEntry found{std::string(listing.Name(entry)), Join(folder.path, listing.Name(entry)),
                         entry.kind == FolderListing::Kind::Directory};
        if (entry.kind == FolderListing::Kind::Other) {
            // A link counts as what it points to now; one that points nowhere is no entry at all.
            struct stat info {};
            if (::stat(found.path.c_str(), &info) != 0) return false;
            found.isDirectory = S_ISDIR(info.st_mode);
        }
        return visit(found);
    };

    switch (name.GetForm()) {
    case NamePattern::Form::Plain:
    case NamePattern::Form::PlainAnyExtension:
        for (const FolderListing::Entry* entry : listing.WithStem(name.Folded()))
            if (name.MatchesFolded(listing.Folded(*entry)) && offer(*entry)) return true;
        return false;
    case NamePattern::Form::Wildcards: {
        const WildcardPattern wildcard(name.Text());
        for (const FolderListing::Entry& entry : listing.Entries())
            if (wildcard.Matches(listing.Name(entry)) && offer(entry)) return true;
        return false;
    }
    }
    return false;
}

FolderState ProbeFolder(const std::string& path) {
    std::string written = path;
    for (char& c : written)
        if (c == '\\') c = '/';
    const auto unreadable = [](int error) { return FolderState{FolderState::Kind::Unreadable, std::strerror(error)}; };
    const auto resolved = ResolveFolder(written);
    if (!resolved) {
        struct stat info {};
        if (::stat(written.empty() ? "." : written.c_str(), &info) == 0) return {FolderState::Kind::NotAFolder, {}};
        if (errno == ENOENT || errno == ENOTDIR) return {FolderState::Kind::Absent, {}};
        return unreadable(errno);
    }
    DIR* dir = ::opendir(resolved->empty() ? "." : resolved->c_str());
    if (!dir) return unreadable(errno);
    FolderState state{FolderState::Kind::EmptyFolder, {}};
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") {
            state.kind = FolderState::Kind::Folder;
            break;
        }
    }
    if (state.kind == FolderState::Kind::EmptyFolder && errno != 0) state = unreadable(errno);
    ::closedir(dir);
    return state;
}

} // namespace lintara
