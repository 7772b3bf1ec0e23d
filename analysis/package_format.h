#pragma once

#include <cstdint>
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

// From this version on (low 16 bits) the header goes on with the package's GUID and its
// generations.
inline constexpr std::uint16_t kFirstGuidVersion = 68;

// One generation of a package: the export and name counts of a build of it that came before.
struct Generation {
    std::uint32_t exportCount = 0;
    std::uint32_t nameCount = 0;

    friend bool operator==(const Generation&, const Generation&) = default;
};

struct PackageHeader {
    std::uint32_t tag = 0;
    std::uint32_t version = 0; // low 16 bits: the file version; high 16 bits: the licensee's
    std::uint32_t packageFlags = 0;
    std::uint32_t nameCount = 0;
    std::uint32_t nameOffset = 0;
    std::uint32_t exportCount = 0;
    std::uint32_t exportOffset = 0;
    std::uint32_t importCount = 0;
    std::uint32_t importOffset = 0;

    // From version 68 on, what follows the 36 bytes: the GUID (four 32-bit words) and the
    // generations, as many as generationCount claims, kept up to kGenerationsKept and as far as
    // the file goes.
    bool hasGuid = false;
    std::uint32_t guid[4] = {};
    std::uint32_t generationCount = 0;
    std::vector<Generation> generations;
    static constexpr std::uint32_t kGenerationsKept = 1024;

    std::uint16_t FileVersion() const { return static_cast<std::uint16_t>(version & 0xFFFF); }
    std::uint16_t Licensee() const { return static_cast<std::uint16_t>(version >> 16); }
};

// The GUID as the game's cache.ini writes it: the four words as %08X each, 32 upper-case hex
// digits.
std::string GuidText(const std::uint32_t (&guid)[4]);
// The header's GUID as GuidText writes it; empty when the header has none (a version before 68).
std::string GuidTextOf(const PackageHeader& header);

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
// flags 0; the table stores only the ones before them, and never more than kLargest bytes of
// them (a real package's table takes a few hundred KB), so its memory is bounded however large
// the count and the file. The texts lie one after another in one buffer.
class NameTable {
public:
    static constexpr std::size_t kLargest = 16 * 1024 * 1024;

    explicit NameTable(std::uint32_t count) : count_(count) {}

    std::uint32_t Count() const { return count_; }
    std::uint32_t StoredCount() const { return static_cast<std::uint32_t>(entries_.size()); }
    std::string_view Text(std::uint32_t index) const {
        if (index >= StoredCount()) return {};
        return std::string_view(texts_).substr(entries_[index].text, entries_[index].length);
    }
    std::uint32_t Flags(std::uint32_t index) const { return index < StoredCount() ? entries_[index].flags : 0; }

    // Appends the next entry; false, appending nothing, when the table would then take more than
    // kLargest bytes.
    bool Append(std::string_view text, std::uint32_t flags) {
        if ((entries_.size() + 1) * sizeof(Entry) + texts_.size() + text.size() > kLargest) return false;
        entries_.push_back({texts_.size(), static_cast<std::uint32_t>(text.size()), flags});
        texts_ += text;
        return true;
    }

private:
    struct Entry {
        std::size_t text; // offset in texts_
        std::uint32_t length;
        std::uint32_t flags;
    };
    std::uint32_t count_;
    std::string texts_;
    std::vector<Entry> entries_;
};

} // namespace lintara
