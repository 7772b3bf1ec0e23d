#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace lintara {

// The layout of a UT2004 package file, as far as this tool reads it: the header, the name table
// and the import table. All fields are little-endian.

inline constexpr std::uint32_t kPackageTag = 0x9E2A83C1; // the bytes C1 83 2A 9E
inline constexpr std::size_t kPackageHeaderSize = 36;
// From this version on (low 16 bits) names carry a length byte; before it they end in a zero byte.
inline constexpr std::uint16_t kFirstLengthPrefixedVersion = 64;

// An unsigned 32-bit field at p, little-endian.
inline std::uint32_t LoadUInt32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

struct PackageHeader {
    std::uint32_t tag = 0;
    std::uint32_t version = 0;
    std::uint32_t packageFlags = 0;
    std::uint32_t nameCount = 0;
    std::uint32_t nameOffset = 0;
    std::uint32_t exportCount = 0;
    std::uint32_t exportOffset = 0;
    std::uint32_t importCount = 0;
    std::uint32_t importOffset = 0;
};

// One entry of the import table, each field exactly as decoded.
struct ImportEntry {
    std::int32_t classPackage = 0;
    std::int32_t className = 0;
    std::int32_t outer = 0;
    std::int32_t objectName = 0;

    friend bool operator==(const ImportEntry&, const ImportEntry&) = default;
};

// The name table of one package: Count() entries, each a byte string without zero bytes and its
// flags. The entries that start at or beyond the end of the file are all the empty text with
// flags 0; the table stores only the ones before them, so its memory is bounded by the file's
// size however large the count. The names' bytes lie in one buffer, most of it the table's bytes
// as the file holds them; a name's text ends at the first zero byte among its stored bytes.
class NameTable {
public:
    explicit NameTable(std::uint32_t count) : count_(count) {}

    std::uint32_t Count() const { return count_; }
    std::uint32_t StoredCount() const { return static_cast<std::uint32_t>(entries_.size()); }
    std::string_view Text(std::uint32_t index) const {
        if (index >= StoredCount()) return {};
        const Entry& entry = entries_[index];
        const char* text = bytes_.data() + entry.text;
        const void* zero = std::memchr(text, 0, entry.length);
        return std::string_view(text, zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - text) : entry.length);
    }
    // Text(index).empty(), at the cost of one byte.
    bool IsEmpty(std::uint32_t index) const {
        if (index >= StoredCount()) return true;
        const Entry& entry = entries_[index];
        return entry.length == 0 || bytes_[entry.text] == '\0';
    }
    std::uint32_t Flags(std::uint32_t index) const { return index < StoredCount() ? entries_[index].flags : 0; }

    // Appends an entry with a copy of its text.
    void Append(std::string_view text, std::uint32_t flags) {
        AppendAt(bytes_.size(), static_cast<std::uint32_t>(text.size()), flags);
        bytes_ += text;
    }

    // Prepares room for that many more entries.
    void Reserve(std::size_t entries) { entries_.reserve(entries_.size() + entries); }

    // For a reader that keeps the file's bytes: the buffer they go into, and an entry whose
    // stored bytes lie in it at that offset.
    std::string& Bytes() { return bytes_; }
    void AppendAt(std::size_t text, std::uint32_t length, std::uint32_t flags) { entries_.push_back({text, length, flags}); }

private:
    struct Entry {
        std::size_t text; // offset in bytes_
        std::uint32_t length; // of the stored bytes
        std::uint32_t flags;
    };
    std::uint32_t count_;
    std::string bytes_;
    std::vector<Entry> entries_;
};

} // namespace lintara
