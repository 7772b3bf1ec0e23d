/*
 * Packs one folder's listing into shared name buffers and indexes it by stem for case-folded
 * lookup. The constructor appends each entry's raw and folded names to two strings, keeping
 * offsets and lengths per entry. Index() then puts each folded name's dot-ended prefixes, and the
 * full name, into an open-addressing table, which WithStem() probes with the same hash.
 */
#include "install/folder_listing.h"

#include "install/wildcard_match.h"
#include "platform/code_page.h"

#include <algorithm>
#include <bit>

namespace lintara {

namespace {

// FNV-1a over the characters of a stem, extended one character at a time.
constexpr std::uint64_t kHashStart = 14695981039346656037ull;
// Each step adds one character, so hashing a name passes through the hash of every prefix on the
// way to the whole.
std::uint64_t HashOn(std::uint64_t hash, char32_t c) { return (hash ^ c) * 1099511628211ull; }

} // namespace

FolderListing::FolderListing(const FolderContents& contents) : stamp_(contents.stamp), listedAt_(contents.listedAt) {
    entries_.reserve(contents.entries.size());
    for (const FolderEntry& found : contents.entries) {
        Entry entry;
        entry.nameAt = static_cast<std::uint32_t>(names_.size());
        names_ += found.name;
        entry.nameSize = static_cast<std::uint32_t>(found.name.size());
        entry.foldedAt = static_cast<std::uint32_t>(folded_.size());
        AppendFoldedName(FileNameToUtf8(found.name), folded_);
        entry.foldedSize = static_cast<std::uint32_t>(folded_.size() - entry.foldedAt);
        entry.kind = found.kind;
        entries_.push_back(entry);
    }
    Index();
}

void FolderListing::Index() {
    std::size_t stems = 0;
    for (const Entry& entry : entries_) {
        const std::u32string_view folded = Folded(entry);
        stems += 1 + static_cast<std::size_t>(std::count(folded.begin(), folded.end(), U'.'));
    }
    // The table size is a power of two, at least twice the stem count and at least 8, so masking
    // replaces modulo and a probe always reaches an empty slot; for example, 5 stems give 16
    // slots.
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
            // A dot ends a stem: "rocks.utx" inserts "rocks" here, and the full name after the
            // loop.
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
        // Hash and length filter out collisions, and starts_with confirms the stem text itself.
        if (slots_[at].hash != hash || slots_[at].stemSize != stem.size()) continue;
        const Entry& entry = entries_[slots_[at].entry];
        if (Folded(entry).starts_with(stem)) found.push_back(&entry);
    }
    return found;
}

} // namespace lintara
