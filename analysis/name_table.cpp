/*
 * Looks names up by index and appends new ones. Each name lies in a block at its offset. The run
 * of consecutive indexes that share a block gives that block and the entry's layout: either as in
 * the file (a one-byte length before the text) or copied (a four-byte length, the text, then four
 * flag bytes).
 */
#include "analysis/package_format.h"

#include <algorithm>
#include <cstring>

namespace lintara {

namespace {

void StoreUInt32(std::uint8_t* p, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

} // namespace

NameTable::Entry NameTable::Find(std::uint32_t index) const {
    // upper_bound finds the first run that starts after the index, so the run before it holds the
    // index.
    const auto run = std::prev(std::upper_bound(runs_.begin(), runs_.end(), index,
                                                [](std::uint32_t i, const Run& r) { return i < r.first; }));
    const std::uint8_t* p = run->block + offsets_[index];
    if (run->layout == Layout::AsInFile) return {p + 1, p[0]};
    return {p + 4, LoadUInt32(p)};
}

std::string_view NameTable::Text(std::uint32_t index) const {
    if (index >= offsets_.size()) return {};
    const Entry entry = Find(index);
    const auto* text = reinterpret_cast<const char*>(entry.text);
    // A zero byte within the length ends the text early, and an empty entry skips memchr.
    const void* zero = entry.length == 0 ? nullptr : std::memchr(text, 0, entry.length);
    return std::string_view(text, zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - text) : entry.length);
}

std::uint32_t NameTable::Flags(std::uint32_t index) const {
    if (index >= offsets_.size()) return 0;
    const Entry entry = Find(index);
    // The flags follow the text directly: for a copied entry of length 5 they lie at bytes 9 to 12
    // from its start.
    return LoadUInt32(entry.text + entry.length);
}

void NameTable::Append(std::string_view text, std::uint32_t flags) {
    const std::size_t needed = 4 + text.size() + 4;
    // Every entry starts within reach of a 2-byte offset: a text too long for a block of the
    // largest size gets a block of its own, which it fills.
    if (!room_ || roomUsed_ + needed > roomSize_) {
        roomSize_ = std::max(needed, kLargestBlock);
        Keep(std::unique_ptr<std::uint8_t[]>(room_ = new std::uint8_t[roomSize_]));
        roomUsed_ = 0;
    }
    // A new run begins, at the current count, whenever the block written into is not the last
    // run's block.
    if (runs_.empty() || runs_.back().block != room_) runs_.push_back({room_, StoredCount(), Layout::Copied});
    std::uint8_t* p = room_ + roomUsed_;
    StoreUInt32(p, static_cast<std::uint32_t>(text.size()));
    std::copy(text.begin(), text.end(), p + 4);
    StoreUInt32(p + 4 + text.size(), flags);
    AppendInBlock(roomUsed_);
    roomUsed_ += needed;
}

} // namespace lintara
