#include "analysis/package_reader.h"

#include <cstdio>

namespace lintara {

std::string GuidText(const std::uint32_t (&guid)[4]) {
    char text[33];
    std::snprintf(text, sizeof text, "%08X%08X%08X%08X", guid[0], guid[1], guid[2], guid[3]);
    return text;
}

std::string GuidTextOf(const PackageHeader& header) { return header.hasGuid ? GuidText(header.guid) : std::string(); }

std::string Describe(const ReadOutcome& outcome) {
    switch (outcome.kind) {
    case ReadOutcome::Kind::Read: return "read";
    case ReadOutcome::Kind::NoTables: return "a package without imports";
    case ReadOutcome::Kind::CannotOpen: return "cannot open: " + outcome.message;
    case ReadOutcome::Kind::TooShort: return "not a package: shorter than the 36-byte header";
    case ReadOutcome::Kind::WrongTag: return "not a package: wrong tag";
    case ReadOutcome::Kind::BadCompressed: return "bad compressed package: " + outcome.message;
    case ReadOutcome::Kind::TooLarge:
        return "not read: its tables are larger than " + std::to_string(NameTable::kLargest / (1024 * 1024)) + " MiB";
    case ReadOutcome::Kind::SeekFailed: return "seek failed: " + outcome.message;
    case ReadOutcome::Kind::ReadFailed: return "read failed: " + outcome.message;
    case ReadOutcome::Kind::OutOfMemory: return "out of memory while reading";
    }
    return {};
}

namespace {

PackageHeader ReadHeader(ByteCursor& cursor) {
    PackageHeader h;
    std::uint32_t* fields[] = {&h.tag,        &h.version,     &h.packageFlags, &h.nameCount,   &h.nameOffset,
                               &h.exportCount, &h.exportOffset, &h.importCount,  &h.importOffset};
    for (std::uint32_t* field : fields) *field = cursor.ReadUInt32();
    // The GUID and the generations, where the version has them and the file holds them.
    if (h.tag != kPackageTag || h.FileVersion() < kFirstGuidVersion || cursor.Remaining() < 16 + 4) return h;
    h.hasGuid = true;
    for (std::uint32_t& word : h.guid) word = cursor.ReadUInt32();
    h.generationCount = cursor.ReadUInt32();
    for (std::uint32_t i = 0; i < h.generationCount && i < PackageHeader::kGenerationsKept && cursor.Remaining() >= 8; ++i) {
        Generation generation;
        generation.exportCount = cursor.ReadUInt32();
        generation.nameCount = cursor.ReadUInt32();
        h.generations.push_back(generation);
    }
    return h;
}

// One name text at the cursor, in the encoding that the version chooses: a length byte and that
// many bytes, the text ending at the first zero byte among them; or, before version 64, the bytes
// up to a zero byte, which the zeros after the end of the file provide at the latest. False when
// the text is longer than a name table may be.
bool ReadName(ByteCursor& cursor, std::uint32_t version, std::string& text) {
    text.clear();
    if ((version & 0xFFFF) >= kFirstLengthPrefixedVersion) {
        cursor.ReadBytes(cursor.ReadByte(), text);
        text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
        return true;
    }
    while (const std::uint8_t byte = cursor.ReadByte()) {
        if (text.size() == NameTable::kLargest) return false;
        text += static_cast<char>(byte);
    }
    return true;
}

} // namespace

ReadOutcome ReadPackageHeader(ByteCursor& cursor) {
    ReadOutcome outcome;
    if (cursor.Remaining() < kPackageHeaderSize) {
        outcome.kind = ReadOutcome::Kind::TooShort;
        return outcome;
    }
    outcome.header = ReadHeader(cursor);
    if (outcome.header.tag != kPackageTag) outcome.kind = ReadOutcome::Kind::WrongTag;
    return outcome;
}

ReadOutcome ReadHeaderAndNames(ByteCursor& cursor, NameTable& names) {
    ReadOutcome outcome = ReadPackageHeader(cursor);
    if (outcome.kind != ReadOutcome::Kind::Read) return outcome;
    const PackageHeader& header = outcome.header;
    if (header.importCount == 0 || header.nameCount == 0) {
        outcome.kind = ReadOutcome::Kind::NoTables;
        return outcome;
    }

    // The offsets are signed 32-bit positions: 0x80000000 and above are refused by the seek.
    cursor.Seek(static_cast<std::int32_t>(header.nameOffset));
    names = NameTable(header.nameCount);
    // Each entry takes at least five bytes; the ones that start at or beyond the end of the file
    // are all the empty text and are not stored.
    std::string text;
    for (std::uint32_t i = 0; i < header.nameCount && !cursor.AtEnd(); ++i) {
        if (!ReadName(cursor, header.version, text) || !names.Append(text, cursor.ReadUInt32())) {
            names = NameTable(0);
            outcome.kind = ReadOutcome::Kind::TooLarge;
            return outcome;
        }
    }
    cursor.Seek(static_cast<std::int32_t>(header.importOffset));
    return outcome;
}

} // namespace lintara
