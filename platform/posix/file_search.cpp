#include "platform/file_search.h"

#include "platform/posix/folder_listing.h"
#include "platform/wildcard_match.h"

#include <dirent.h>
#include <sys/stat.h>

#include <map>
#include <optional>
#include <unordered_map>

namespace lintara {

namespace {

bool IsDirectory(const std::string& path) {
    struct stat info {};
    return ::stat(path.empty() ? "." : path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string Join(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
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

// The literal name in a last component such as "abc.*" or "abc": empty when it holds any other
// wildcard, which a scan of the whole listing then matches.
struct PlainName {
    std::u32string folded;
    bool anyExtension = false; // written with a trailing ".*"
};
std::optional<PlainName> AsPlainName(std::string_view component) {
    PlainName plain;
    if (component.size() >= 2 && component.ends_with(".*")) {
        component.remove_suffix(2);
        plain.anyExtension = true;
    }
    if (component.find_first_of("*?") != std::string_view::npos) return std::nullopt;
    plain.folded = FoldName(component);
    return plain;
}

} // namespace

struct FileSearcher::State {
    // A listing kept from round to round, while its folder is used in every round.
    struct Kept {
        FolderListing listing;
        std::uint64_t usedInRound = 0;
    };
    // What a round knows of a folder that its patterns name.
    struct Folder {
        std::string resolved;
        const FolderListing* listing = nullptr; // null when there is no such folder to search
    };

    std::uint64_t round = 1;
    std::map<std::pair<dev_t, ino_t>, Kept> kept;
    std::unordered_map<std::string, Folder> folders; // by the folder as the patterns write it

    const Folder& FolderOf(const std::string& written) {
        auto [it, added] = folders.try_emplace(written);
        if (!added) return it->second;
        Folder& folder = it->second;
        const auto resolved = ResolveFolder(written);
        struct stat info {};
        if (!resolved || ::stat(resolved->empty() ? "." : resolved->c_str(), &info) != 0) return folder;
        const FolderStamp stamp{info.st_dev, info.st_ino, info.st_mtim};
        auto found = kept.find({info.st_dev, info.st_ino});
        if (found == kept.end() || !(found->second.listing.Stamp() == stamp) || !found->second.listing.Trusted()) {
            auto listing = FolderListing::Read(*resolved);
            if (!listing) return folder;
            const auto key = std::make_pair(listing->Stamp().device, listing->Stamp().inode);
            found = kept.insert_or_assign(key, Kept{std::move(*listing), 0}).first;
        }
        found->second.usedInRound = round;
        folder.resolved = *resolved;
        folder.listing = &found->second.listing;
        return folder;
    }
};

FileSearcher::FileSearcher() : state_(std::make_unique<State>()) {}
FileSearcher::FileSearcher(FileSearcher&&) noexcept = default;
FileSearcher& FileSearcher::operator=(FileSearcher&&) noexcept = default;
FileSearcher::~FileSearcher() = default;

void FileSearcher::Revalidate() {
    // The folders of the round that ended are checked again before their next use; listings that
    // it did not use are let go, so that only the folders in use are kept.
    state_->folders.clear();
    std::erase_if(state_->kept, [&](const auto& kept) { return kept.second.usedInRound != state_->round; });
    ++state_->round;
}

bool FileSearcher::Search(const std::string& pattern, const std::function<bool(const FoundEntry&)>& visit) {
    std::string path = pattern;
    for (char& c : path)
        if (c == '\\') c = '/';
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty()) return false;
    const std::string written = slash == std::string::npos ? "" : slash == 0 ? "/" : path.substr(0, slash);
    const State::Folder& folder = state_->FolderOf(written);
    if (!folder.listing) return false;

    const auto offer = [&](const FolderListing::Entry& entry) {
        FoundEntry found{entry.name, Join(folder.resolved, entry.name), entry.kind == FolderListing::Kind::Directory};
        if (entry.kind == FolderListing::Kind::Other) {
            // A link counts as what it points to now; one that points nowhere is no entry at all.
            struct stat info {};
            if (::stat(found.path.c_str(), &info) != 0) return false;
            found.isDirectory = S_ISDIR(info.st_mode);
        }
        return visit(found);
    };

    if (const auto plain = AsPlainName(name)) {
        for (const FolderListing::Entry* entry : folder.listing->WithStem(plain->folded))
            if ((plain->anyExtension || entry->folded.size() == plain->folded.size()) && offer(*entry)) return true;
        return false;
    }
    const WildcardPattern wildcard(name);
    for (const FolderListing::Entry& entry : folder.listing->Entries())
        if (wildcard.Matches(entry.name) && offer(entry)) return true;
    return false;
}

} // namespace lintara
