/*
 * Reads one folder's entries into a FolderListing, keeping every name and its case-folded form in
 * two shared buffers. It builds a hash index so that names can be found by stem without regard to
 * letter case. Read takes the folder's stamp before the entries and marks the listing trusted only
 * when the folder last changed at least two seconds earlier. Index then fills the open-addressing
 * table that WithStem probes.
 */
#include "platform/posix/folder_listing.h"

#include "platform/wildcard_match.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <bit>

namespace lintara {

namespace {

// A listing counts as trusted only when it is taken at least this long after the folder's last
// change: two seconds, in nanoseconds.
constexpr std::int64_t kRacyNanoseconds = 2'000'000'000;

std::int64_t Nanoseconds(const timespec& t) { return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; }

// FNV-1a over the characters of a stem, extended one character at a time.
constexpr std::uint64_t kHashStart = 14695981039346656037ull;
std::uint64_t HashOn(std::uint64_t hash, char32_t c) { return (hash ^ c) * 1099511628211ull; }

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
    // Now minus the folder's modification time. A folder changed 1.5 s before is not trusted, and
    // one changed 3 s before is. A clock behind the file time gives a negative gap and so no
    // trust.
    listing.trusted_ = Nanoseconds(now) - Nanoseconds(info.st_mtim) >= kRacyNanoseconds;
    // Entries are kept in readdir's order, "." and ".." included. Each entry holds offsets and
    // sizes into names_ and folded_ rather than strings of its own.
    while (const dirent* found = ::readdir(dir)) {
        Entry entry;
        entry.nameAt = static_cast<std::uint32_t>(listing.names_.size());
        listing.names_ += found->d_name;
        entry.nameSize = static_cast<std::uint32_t>(listing.names_.size() - entry.nameAt);
        entry.foldedAt = static_cast<std::uint32_t>(listing.folded_.size());
        AppendFoldedName(listing.Name(entry), listing.folded_);
        entry.foldedSize = static_cast<std::uint32_t>(listing.folded_.size() - entry.foldedAt);
        entry.kind = KindOf(found->d_type);
        listing.entries_.push_back(entry);
    }
    ::closedir(dir);
    listing.Index();
    return listing;
}

void FolderListing::Index() {
    std::size_t stems = 0;
    for (const Entry& entry : entries_) {
        const std::u32string_view folded = Folded(entry);
        // A name is indexed once whole and once for each dot in it: "a.b.c" gives the stems "a",
        // "a.b" and "a.b.c", which is three slots.
        stems += 1 + static_cast<std::size_t>(std::count(folded.begin(), folded.end(), U'.'));
    }
    // The size is twice the stems, at least eight, rounded up to a power of two. This keeps the
    // table at most half full and lets a mask stand for a modulo: 5 stems give 16 slots.
    slots_.assign(std::bit_ceil(std::max<std::size_t>(8, 2 * stems)), Slot{});
    const std::size_t mask = slots_.size() - 1;
    const auto insert = [&](std::uint64_t hash, std::uint32_t entry, std::size_t stemSize) {
        std::size_t at = hash & mask;
        while (slots_[at].entry != kEmpty) at = (at + 1) & mask;
        slots_[at] = {hash, entry, static_cast<std::uint32_t>(stemSize)};
    };
    // In listing order, so that the entries of one stem lie in that order along its probes.
    for (std::uint32_t i = 0; i < entries_.size(); ++i) {
        const std::u32string_view folded = Folded(entries_[i]);
        std::uint64_t hash = kHashStart;
        for (std::size_t k = 0; k < folded.size(); ++k) {
            // At a dot, the hash so far covers exactly the characters before it, so that stem is
            // inserted before the dot joins the hash.
            if (folded[k] == U'.') insert(hash, i, k);
            hash = HashOn(hash, folded[k]);
        }
        insert(hash, i, folded.size());
    }
}

std::vector<const FolderListing::Entry*> FolderListing::WithStem(std::u32string_view stem) const {
    std::uint64_t hash = kHashStart;
    for (const char32_t c : stem) hash = HashOn(hash, c);
    std::vector<const Entry*> found;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask; slots_[at].entry != kEmpty; at = (at + 1) & mask) {
        // Probing stops at the first empty slot. Slots of colliding stems are skipped by hash and
        // stem length, and the folded name is compared at the end to rule out a hash collision of
        // equal length.
        if (slots_[at].hash != hash || slots_[at].stemSize != stem.size()) continue;
        const Entry& entry = entries_[slots_[at].entry];
        if (Folded(entry).starts_with(stem)) found.push_back(&entry);
    }
    return found;
}

} // namespace lintara
