#pragma once

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lintara {

// What identifies a folder and moves whenever an entry is added, removed or renamed in it.
struct FolderStamp {
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};

    bool operator==(const FolderStamp& other) const {
        return device == other.device && inode == other.inode && modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec;
    }
};

// The entries of one folder as they were when it was listed, in the order the file system gave
// them, indexed by their names without regard to letter case.
class FolderListing {
public:
    enum class Kind : std::uint8_t {
        File,
        Directory,
        Other, // a link, or an entry whose type the listing did not tell: look at it when it matches
    };
    struct Entry {
        std::uint32_t nameAt = 0, nameSize = 0;     // in the listing's names
        std::uint32_t foldedAt = 0, foldedSize = 0; // in the listing's folded names
        Kind kind = Kind::Other;
    };

    // Lists the folder; empty when it is no folder or cannot be opened.
    static std::optional<FolderListing> Read(const std::string& path);

    const FolderStamp& Stamp() const { return stamp_; }
    // Whether the listing may stand for the folder as long as the stamp stays: it was taken at
    // least two seconds after the folder last changed. A change within the same tick of a coarse
    // clock leaves the stamp as it was, so a listing taken that soon may miss it.
    bool Trusted() const { return trusted_; }

    const std::vector<Entry>& Entries() const { return entries_; }
    std::string_view Name(const Entry& entry) const { return {names_.data() + entry.nameAt, entry.nameSize}; }
    std::u32string_view Folded(const Entry& entry) const { return {folded_.data() + entry.foldedAt, entry.foldedSize}; }

    // The entries whose folded name is `stem`, or `stem` followed by a dot and anything, in
    // listing order.
    std::vector<const Entry*> WithStem(std::u32string_view stem) const;

private:
    // Each entry is indexed under its folded name up to each of its dots, and whole: a slot of an
    // open-addressing table holds the hash of one such stem and the entry.
    struct Slot {
        std::uint64_t hash = 0;
        std::uint32_t entry = kEmpty;
        std::uint32_t stemSize = 0;
    };
    static constexpr std::uint32_t kEmpty = UINT32_MAX;
    void Index();

    FolderStamp stamp_;
    bool trusted_ = false;
    std::vector<Entry> entries_;
    std::string names_;
    std::u32string folded_;
    std::vector<Slot> slots_; // a power of two in size, at most half full
};

} // namespace lintara
