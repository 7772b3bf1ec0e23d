#pragma once

#include <cstdint>
#include <memory>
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
// size however large the count.
//
// The entries stay in blocks of bytes, most of them as the file holds them; for each entry the
// table keeps only its 2-byte offset in its block. Text() and Flags() find the block by a binary
// search over the runs of entries that share one, so they are meant for entries that are looked
// at once or a few times, not for every entry of every import.
class NameTable {
public:
    explicit NameTable(std::uint32_t count) : count_(count) {}

    std::uint32_t Count() const { return count_; }
    std::string_view Text(std::uint32_t index) const;
    std::uint32_t Flags(std::uint32_t index) const;
    std::uint32_t StoredCount() const { return static_cast<std::uint32_t>(offsets_.size()); }

    // Appends the next entry read from the file, copying its text.
    void Append(std::string_view text, std::uint32_t flags);

    // For a reader that keeps whole blocks of the file's bytes, each entry laid out as the file
    // has it: a length byte L, L bytes whose text ends at the first zero byte among them, and the
    // 4-byte flags. StartBlock() begins the entries of a block whose bytes stay where they are;
    // AppendInBlock() adds the entry at that offset in it; Keep() takes the block over.
    static constexpr std::size_t kLargestBlock = 64 * 1024;
    void StartBlock(const std::uint8_t* block) { runs_.push_back({block, StoredCount(), Layout::AsInFile}); }
    void AppendInBlock(std::size_t offset) { offsets_.push_back(static_cast<std::uint16_t>(offset)); }
    void Keep(std::unique_ptr<std::uint8_t[]> block) { blocks_.push_back(std::move(block)); }
    // Prepares room for that many more entries.
    void Reserve(std::size_t entries) { offsets_.reserve(offsets_.size() + entries); }

private:
    // How the entries of a run lie in their block: as in the file, or as Append() copies them
    // (the text's 4-byte length, the text, the flags).
    enum class Layout : std::uint8_t { AsInFile, Copied };
    struct Run {
        const std::uint8_t* block;
        std::uint32_t first; // the index of its first entry
        Layout layout;
    };
    struct Entry {
        const std::uint8_t* text;
        std::uint32_t length; // bytes up to the flags; the text ends at the first zero among them
    };
    Entry Find(std::uint32_t index) const;

    std::uint32_t count_;
    std::vector<std::uint16_t> offsets_;
    std::vector<Run> runs_;
    // The bytes the entries lie in; blocks do not move when the table grows or moves.
    std::vector<std::unique_ptr<std::uint8_t[]>> blocks_;
    std::uint8_t* room_ = nullptr; // the block Append() copies into, and how much of it is used
    std::size_t roomUsed_ = 0;
    std::size_t roomSize_ = 0;
};

} // namespace lintara
