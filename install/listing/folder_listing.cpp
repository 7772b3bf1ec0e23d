#include "install/listing/folder_listing.h"

#include "install/listing/wildcard_match.h"
#include "platform/code_page.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace lintara {

namespace {

// FNV-1a over the characters of a stem, extended one character at a time.
constexpr std::uint64_t kHashStart = 14695981039346656037ull;
std::uint64_t HashOn(std::uint64_t hash, char32_t c) { return (hash ^ c) * 1099511628211ull; }

// The bucket of a pair of characters.
std::size_t PairBucket(char32_t first, char32_t second) {
    const std::uint32_t hash = static_cast<std::uint32_t>(first) * 0x9E3779B1u ^ static_cast<std::uint32_t>(second) * 0x85EBCA77u;
    return (hash ^ hash >> 16) & 0xFFFF;
}

// Below this many entries a listing is matched whole: indexing it would cost more.
constexpr std::size_t kFewestEntriesIndexed = 256;

// Whether the name is ASCII throughout, which reads the same in UTF-8 and in every code page.
bool IsAscii(std::string_view name) {
    return std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

FolderListing::FolderListing(const FolderContents& contents, std::int64_t listedAt)
    : stamp_(contents.stamp), listedAt_(listedAt) {
    // Held for as long as the folder is unchanged, in a server's folders of many thousand files:
    // reserved once at its size (a name folds into no more characters than it has bytes).
    std::size_t nameBytes = 0, stems = 0;
    for (const FolderEntry& found : contents.entries) {
        nameBytes += found.name.size();
        // Each name is indexed up to each of its dots and whole (a dot folds to itself).
        stems += 1 + static_cast<std::size_t>(std::count(found.name.begin(), found.name.end(), '.'));
    }
    entries_.reserve(contents.entries.size());
    names_.reserve(nameBytes);
    folded_.reserve(nameBytes);
    for (const FolderEntry& found : contents.entries) {
        Entry entry;
        entry.nameAt = static_cast<std::uint32_t>(names_.size());
        names_ += found.name;
        entry.nameSize = static_cast<std::uint32_t>(found.name.size());
        entry.foldedAt = static_cast<std::uint32_t>(folded_.size());
        if (IsAscii(found.name))
            AppendFoldedName(found.name, folded_);
        else
            AppendFoldedName(FileNameToUtf8(found.name), folded_);
        entry.foldedSize = static_cast<std::uint32_t>(folded_.size() - entry.foldedAt);
        entry.kind = found.kind;
        entries_.push_back(entry);
    }
    Index(stems);
}

void FolderListing::Index(std::size_t stems) {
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
            if (folded[k] == U'.') insert(hash, i, k);
            hash = HashOn(hash, folded[k]);
        }
        insert(hash, i, folded.size());
    }
}

void FolderListing::IndexPairs() const {
    pairsIndexed_ = true;
    // The buckets of each entry's pairs, each bucket once an entry; then a counting sort of them.
    std::vector<std::uint16_t> buckets;
    std::vector<std::uint32_t> entryEnd(entries_.size());
    std::vector<std::uint32_t> lastEntry(kPairBuckets, UINT32_MAX);
    pairStart_.assign(kPairBuckets + 1, 0);
    for (std::uint32_t i = 0; i < entries_.size(); ++i) {
        const std::u32string_view folded = Folded(entries_[i]);
        for (std::size_t at = 1; at < folded.size(); ++at) {
            const std::size_t bucket = PairBucket(folded[at - 1], folded[at]);
            if (lastEntry[bucket] == i) continue;
            lastEntry[bucket] = i;
            buckets.push_back(static_cast<std::uint16_t>(bucket));
            ++pairStart_[bucket + 1];
        }
        entryEnd[i] = static_cast<std::uint32_t>(buckets.size());
    }
    for (std::size_t b = 0; b < kPairBuckets; ++b) pairStart_[b + 1] += pairStart_[b];
    pairs_.resize(buckets.size());
    std::vector<std::uint32_t> next(pairStart_.begin(), pairStart_.end() - 1);
    for (std::uint32_t i = 0, at = 0; i < entries_.size(); ++i)
        for (; at < entryEnd[i]; ++at) pairs_[next[buckets[at]]++] = i;
}

std::optional<std::span<const std::uint32_t>> FolderListing::EntriesHolding(const std::vector<std::u32string_view>& runs) const {
    std::optional<std::span<const std::uint32_t>> rarest;
    if (entries_.size() < kFewestEntriesIndexed) return rarest;
    for (const std::u32string_view run : runs) {
        for (std::size_t at = 1; at < run.size(); ++at) {
            if (!pairsIndexed_) IndexPairs();
            const std::size_t bucket = PairBucket(run[at - 1], run[at]);
            const auto entries = std::span<const std::uint32_t>(pairs_).subspan(pairStart_[bucket], pairStart_[bucket + 1] - pairStart_[bucket]);
            if (!rarest || entries.size() < rarest->size()) rarest = entries;
        }
    }
    return rarest;
}

void FolderListing::Prefetch(std::u32string_view stem) const {
    std::uint64_t hash = kHashStart;
    for (const char32_t c : stem) hash = HashOn(hash, c);
    __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
}

std::vector<const FolderListing::Entry*> FolderListing::WithStem(std::u32string_view stem) const {
    std::uint64_t hash = kHashStart;
    for (const char32_t c : stem) hash = HashOn(hash, c);
    std::vector<const Entry*> found;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask; slots_[at].entry != kEmpty; at = (at + 1) & mask) {
        if (slots_[at].hash != hash || slots_[at].stemSize != stem.size()) continue;
        const Entry& entry = entries_[slots_[at].entry];
        if (Folded(entry).starts_with(stem)) found.push_back(&entry);
    }
    return found;
}

} // namespace lintara
