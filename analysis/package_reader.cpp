#include "analysis/package_reader.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

namespace lintara {

std::string Describe(const ReadOutcome& outcome) {
    switch (outcome.kind) {
    case ReadOutcome::Kind::Read: return "read";
    case ReadOutcome::Kind::NoTables: return "a package without imports";
    case ReadOutcome::Kind::CannotOpen: return "cannot open: " + outcome.openFailure.message;
    case ReadOutcome::Kind::TooShort: return "not a package: shorter than the 36-byte header";
    case ReadOutcome::Kind::WrongTag: return "not a package: wrong tag";
    }
    return {};
}

std::int32_t ReadInt32(ByteCursor& cursor) { return static_cast<std::int32_t>(cursor.ReadUInt32()); }

namespace {

PackageHeader ReadHeader(ByteCursor& cursor) {
    PackageHeader h;
    std::uint32_t* fields[] = {&h.tag,        &h.version,     &h.packageFlags, &h.nameCount,   &h.nameOffset,
                               &h.exportCount, &h.exportOffset, &h.importCount,  &h.importOffset};
    for (std::uint32_t* field : fields) *field = cursor.ReadUInt32();
    return h;
}

// The longest entry with a length byte: the length, 255 bytes and the flags.
constexpr std::size_t kLongestLengthPrefixedName = 1 + 255 + 4;

// Reads the name table from the cursor's position into the table. Its bytes go into the table's
// buffer a block at a time as the entries need them; when the file ends, zero bytes follow, so
// that an entry that the end cuts off reads on as zeros, and the first entry that starts at or
// beyond the end ends the table. Each entry takes at least five bytes, so the table's memory
// follows the file's size.
void ReadNames(ByteCursor& cursor, std::uint32_t version, NameTable& names) {
    names.Reserve(static_cast<std::size_t>(std::min<std::uint64_t>(names.Count(), cursor.Remaining() / 5 + 1)));
    std::string& bytes = names.Bytes();
    std::uint64_t fileBytes = 0; // how many bytes of the buffer the file delivered
    bool ended = false;
    // Makes the buffer hold at least `wanted` bytes, if need be with the zeros after the end.
    const auto fill = [&](std::size_t wanted) {
        while (bytes.size() < wanted) {
            if (ended) {
                bytes.resize(wanted, '\0');
                return;
            }
            const std::uint64_t left = cursor.Remaining();
            const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(left, ByteCursor::kBufferSize));
            cursor.ReadBytes(count, bytes);
            fileBytes = bytes.size();
            ended = count == 0 || cursor.Remaining() == 0;
        }
    };
    const bool lengthPrefixed = (version & 0xFFFF) >= kFirstLengthPrefixedVersion;
    std::size_t at = 0;
    for (std::uint32_t i = 0; i < names.Count(); ++i) {
        fill(at + (lengthPrefixed ? kLongestLengthPrefixedName : 1));
        if (at >= fileBytes) break;
        std::size_t text = at, length = 0;
        if (lengthPrefixed) {
            const auto stored = static_cast<std::uint8_t>(bytes[at]);
            text = at + 1;
            const void* zero = std::memchr(bytes.data() + text, 0, stored);
            length = zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - (bytes.data() + text)) : stored;
            at = text + stored;
        } else {
            // The text runs to the next zero byte, which the zeros after the end provide at the latest.
            std::size_t searched = at;
            for (;;) {
                const void* zero = std::memchr(bytes.data() + searched, 0, bytes.size() - searched);
                if (zero) {
                    length = static_cast<std::size_t>(static_cast<const char*>(zero) - (bytes.data() + text));
                    break;
                }
                searched = bytes.size();
                fill(bytes.size() + 1);
            }
            at = text + length + 1;
        }
        fill(at + 4);
        const std::uint32_t flags = LoadUInt32(reinterpret_cast<const std::uint8_t*>(bytes.data() + at));
        names.AppendAt(text, static_cast<std::uint32_t>(length), flags);
        at += 4;
    }
}

ImportEntry ReadImport(ByteCursor& cursor) {
    ImportEntry entry;
    entry.classPackage = cursor.ReadCompactIndex();
    entry.className = cursor.ReadCompactIndex();
    entry.outer = ReadInt32(cursor);
    entry.objectName = cursor.ReadCompactIndex();
    return entry;
}

} // namespace

ReadOutcome ReadPackage(PackageInput& input, const ImportConsumer& consumer) {
    ReadOutcome outcome;
    if (input.Size() < kPackageHeaderSize) {
        outcome.kind = ReadOutcome::Kind::TooShort;
        return outcome;
    }
    ByteCursor cursor(input);
    const PackageHeader header = ReadHeader(cursor);
    outcome.version = header.version;
    if (header.tag != kPackageTag) {
        outcome.kind = ReadOutcome::Kind::WrongTag;
        return outcome;
    }
    if (header.importCount == 0 || header.nameCount == 0) {
        outcome.kind = ReadOutcome::Kind::NoTables;
        return outcome;
    }

    // The offsets are signed 32-bit positions: 0x80000000 and above are refused by the seek.
    cursor.Seek(static_cast<std::int32_t>(header.nameOffset));
    NameTable names(header.nameCount);
    ReadNames(cursor, header.version, names);

    // Each entry takes at least seven bytes; the ones from the end of the file on are all zeros.
    cursor.Seek(static_cast<std::int32_t>(header.importOffset));
    std::uint32_t i = 0;
    for (; i < header.importCount && !cursor.AtEnd(); ++i) consumer(ReadImport(cursor), 1, names);
    if (i < header.importCount) consumer(ImportEntry{}, header.importCount - i, names);
    return outcome;
}

ReadOutcome ReadPackage(const std::string& fileName, const ImportConsumer& consumer) {
    ReadOutcome outcome;
    std::optional<ReadOnlyFile> file = ReadOnlyFile::Open(fileName, &outcome.openFailure);
    if (!file) {
        outcome.kind = ReadOutcome::Kind::CannotOpen;
        return outcome;
    }
    FileInput input(std::move(*file));
    return ReadPackage(input, consumer);
}

} // namespace lintara
