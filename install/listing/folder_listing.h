#pragma once

#include "platform/file_system.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lintara {

// The entries of one folder as they were when it was listed, in the order the system gave them,
// with their names folded (letter case as the lookups ignore it) and indexed by those folded
// names.
class FolderListing {
public:
    using Kind = FolderEntry::Kind;
    struct Entry {
        std::uint32_t nameAt = 0, nameSize = 0;     // in the listing's names
        std::uint32_t foldedAt = 0, foldedSize = 0; // in the listing's folded names
        Kind kind = Kind::Unknown;
    };

    // The contents as listed, no later than `listedAt` on the stamp's clock.
    FolderListing(const FolderContents& contents, std::int64_t listedAt);

    const FileStamp& Stamp() const { return stamp_; }
    // When it was listed, on the stamp's clock.
    std::int64_t ListedAt() const { return listedAt_; }

    const std::vector<Entry>& Entries() const { return entries_; }
    // The name as the system gave it, for paths.
    std::string_view Name(const Entry& entry) const { return {names_.data() + entry.nameAt, entry.nameSize}; }
    std::u32string_view Folded(const Entry& entry) const { return {folded_.data() + entry.foldedAt, entry.foldedSize}; }

    // The entries whose folded name is `stem`, or `stem` followed by a dot and anything, in
    // listing order.
    std::vector<const Entry*> WithStem(std::u32string_view stem) const;
    // Starts bringing the index's place for the stem into the processor's cache, for a WithStem()
    // soon after: a name looked for in several folders in turn then waits for memory once.
    void Prefetch(std::u32string_view stem) const;

    // The indexes of the entries that can hold every one of these runs of folded characters, in
    // listing order: those that hold the rarest pair of characters among them; empty (meaning
    // every entry) when no run is two characters long, or the listing is short. A superset: each
    // must still be matched. The index behind it is built on first use.
    std::optional<std::span<const std::uint32_t>> EntriesHolding(const std::vector<std::u32string_view>& runs) const;

private:
    // Each entry is indexed under its folded name up to each of its dots, and whole: a slot of an
    // open-addressing table holds the hash of one such stem and the entry.
    struct Slot {
        std::uint64_t hash = 0;
        std::uint32_t entry = kEmpty;
        std::uint32_t stemSize = 0;
    };
    static constexpr std::uint32_t kEmpty = UINT32_MAX;
    // Indexes the entries, which have this many stems in all.
    void Index(std::size_t stems);

    // Every pair of adjacent folded characters of each entry's name, hashed into one of
    // kPairBuckets buckets: the entries of bucket b, in listing order, are pairs_[pairStart_[b]]
    // up to pairs_[pairStart_[b + 1]]. Pairs that share a bucket share its entries.
    static constexpr std::size_t kPairBuckets = 1 << 16;
    void IndexPairs() const;

    FileStamp stamp_;
    std::int64_t listedAt_ = 0;
    std::vector<Entry> entries_;
    std::string names_;
    std::u32string folded_;
    std::vector<Slot> slots_; // a power of two in size, at most half full
    mutable bool pairsIndexed_ = false;
    mutable std::vector<std::uint32_t> pairStart_, pairs_;
};

} // namespace lintara
