#include "analysis/package_reader.h"

#include <algorithm>
#include <cstring>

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
    // Most names are short: room for 32 bytes an entry, as far as the file goes, spares growing
    // the buffer while it fills.
    bytes.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(cursor.Remaining(), std::uint64_t{names.Count()} * 32)));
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
    std::size_t at = 0;
    std::uint32_t i = 0;
    if ((version & 0xFFFF) >= kFirstLengthPrefixedVersion) {
        // A length byte, that many stored bytes, the flags. The entries go in runs, each as far as
        // the buffer holds an entry of the longest kind ahead; the table finds where a text ends
        // when it is asked for it.
        while (i < names.Count()) {
            fill(at + kLongestLengthPrefixedName);
            if (at >= fileBytes) return;
            const std::size_t runEnd = std::min<std::size_t>(fileBytes, bytes.size() - kLongestLengthPrefixedName + 1);
            const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
            do {
                const std::size_t length = data[at];
                names.AppendAt(at + 1, static_cast<std::uint32_t>(length), LoadUInt32(data + at + 1 + length));
                at += 1 + length + 4;
            } while (++i < names.Count() && at < runEnd);
        }
        return;
    }
    // Older packages: the text up to a zero byte, which the zeros after the end provide at the
    // latest, then the flags.
    for (; i < names.Count(); ++i) {
        fill(at + 1);
        if (at >= fileBytes) return;
        const std::size_t text = at;
        std::size_t searched = at;
        for (;;) {
            if (const void* zero = std::memchr(bytes.data() + searched, 0, bytes.size() - searched)) {
                at = static_cast<std::size_t>(static_cast<const char*>(zero) - bytes.data());
                break;
            }
            searched = bytes.size();
            fill(bytes.size() + 1);
        }
        fill(at + 1 + 4);
        names.AppendAt(text, static_cast<std::uint32_t>(at - text), LoadUInt32(reinterpret_cast<const std::uint8_t*>(bytes.data() + at + 1)));
        at += 1 + 4;
    }
}

} // namespace

ReadOutcome ReadHeaderAndNames(ByteCursor& cursor, PackageHeader& header, NameTable& names) {
    ReadOutcome outcome;
    if (cursor.Remaining() < kPackageHeaderSize) {
        outcome.kind = ReadOutcome::Kind::TooShort;
        return outcome;
    }
    header = ReadHeader(cursor);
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
    names = NameTable(header.nameCount);
    ReadNames(cursor, header.version, names);
    cursor.Seek(static_cast<std::int32_t>(header.importOffset));
    return outcome;
}

} // namespace lintara
