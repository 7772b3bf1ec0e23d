#include "platform/posix/folder_listing.h"

#include "platform/wildcard_match.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

namespace lintara {

namespace {

constexpr std::int64_t kRacyNanoseconds = 2'000'000'000;

std::int64_t Nanoseconds(const timespec& t) { return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; }

// FNV-1a over the characters of a stem, extended one character at a time.
constexpr std::uint64_t kHashStart = 14695981039346656037ull;
std::uint64_t HashOn(std::uint64_t hash, char32_t c) { return (hash ^ c) * 1099511628211ull; }

std::uint64_t Hash(const std::u32string& text) {
    std::uint64_t hash = kHashStart;
    for (char32_t c : text) hash = HashOn(hash, c);
    return hash;
}

FolderListing::Kind KindOf(unsigned char type) {
    switch (type) {
    case DT_REG: return FolderListing::Kind::File;
    case DT_DIR: return FolderListing::Kind::Directory;
    case DT_LNK:
    case DT_UNKNOWN: return FolderListing::Kind::Other;
    default: return FolderListing::Kind::File; // pipes, devices, sockets: not folders
    }
}

} // namespace

std::optional<FolderListing> FolderListing::Read(const std::string& path) {
    const char* const where = path.empty() ? "." : path.c_str();
    // The stamp before the entries: a change while they are read moves the stamp past this one.
    struct stat info {};
    if (::stat(where, &info) != 0 || !S_ISDIR(info.st_mode)) return std::nullopt;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    DIR* dir = ::opendir(where);
    if (!dir) return std::nullopt;

    FolderListing listing;
    listing.stamp_ = {info.st_dev, info.st_ino, info.st_mtim};
    listing.trusted_ = Nanoseconds(now) - Nanoseconds(info.st_mtim) >= kRacyNanoseconds;
    while (const dirent* entry = ::readdir(dir))
        listing.entries_.push_back({entry->d_name, FoldName(entry->d_name), KindOf(entry->d_type)});
    ::closedir(dir);

    for (std::uint32_t i = 0; i < listing.entries_.size(); ++i) {
        const std::u32string& folded = listing.entries_[i].folded;
        std::uint64_t hash = kHashStart;
        for (char32_t c : folded) {
            if (c == U'.') listing.stems_.emplace_back(hash, i);
            hash = HashOn(hash, c);
        }
        listing.stems_.emplace_back(hash, i);
    }
    std::sort(listing.stems_.begin(), listing.stems_.end());
    listing.stems_.erase(std::unique(listing.stems_.begin(), listing.stems_.end()), listing.stems_.end());
    return listing;
}

std::vector<const FolderListing::Entry*> FolderListing::WithStem(const std::u32string& stem) const {
    std::vector<const Entry*> found;
    const std::uint64_t hash = Hash(stem);
    auto it = std::lower_bound(stems_.begin(), stems_.end(), std::pair<std::uint64_t, std::uint32_t>{hash, 0});
    for (; it != stems_.end() && it->first == hash; ++it) {
        const std::u32string& folded = entries_[it->second].folded;
        if (folded.starts_with(stem) && (folded.size() == stem.size() || folded[stem.size()] == U'.'))
            found.push_back(&entries_[it->second]);
    }
    return found;
}

} // namespace lintara
