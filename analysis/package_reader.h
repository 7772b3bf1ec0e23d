#pragma once

#include "analysis/byte_cursor.h"
#include "analysis/package_format.h"
#include "analysis/package_input.h"
#include "platform/read_only_file.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace lintara {

// What reading a package found, for callers that want to know why a file gave nothing.
struct ReadOutcome {
    enum class Kind {
        Read,       // the header was good and both tables were read
        NoTables,   // a package whose name count or import count is 0: no imports to hand on
        CannotOpen, // see openFailure
        TooShort,   // shorter than the header: not a package
        WrongTag,   // not a package
    };
    Kind kind = Kind::Read;
    OpenFailure openFailure; // set when kind is CannotOpen
    std::uint32_t version = 0; // the header's version field, when the header was read

    // Whether the file is a package (with or without imports).
    bool IsPackage() const { return kind == Kind::Read || kind == Kind::NoTables; }
};

// A short text for an outcome that is not a package, e.g. "cannot open: Permission denied" or
// "not a package: wrong tag".
std::string Describe(const ReadOutcome& outcome);

// Receives the import entries in file order. `repeat` is how many entries in a row this one
// stands for: 1 for each entry read from the file, and the whole rest of the count, once, for the
// entries that start at or beyond the end of the file, which are all alike (every field 0).
using ImportConsumer = std::function<void(const ImportEntry& entry, std::uint32_t repeat, const NameTable& names)>;

// Reads the package file's header, its name table and its import table, and hands each import
// entry to the consumer as soon as it has been read. The path is used unchanged.
//
// A file that cannot be opened, that is not a package, or whose name or import count is 0 gives
// no consumer call; the outcome says which. A refused seek (an offset of 0x80000000 or more) or
// an operating-system read failure throws FileError; exhausted memory throws std::bad_alloc.
// The file is closed and the tables released on every path.
//
// Time and memory are bounded by the size of the file, whatever its counts: the entries that
// start at or beyond the end of the file are not read one by one.
//
// The template takes any callable with the signature of ImportConsumer and calls it directly.
template <class Consumer>
ReadOutcome ReadPackage(const std::string& fileName, Consumer&& consumer);
ReadOutcome ReadPackage(const std::string& fileName, const ImportConsumer& consumer);
// The same over a package that the caller has opened; it never gives CannotOpen.
template <class Consumer>
ReadOutcome ReadPackage(PackageInput& input, Consumer&& consumer);

// The field readers, each at the cursor's position.
std::int32_t ReadInt32(ByteCursor& cursor);
std::int32_t ReadCompactIndex(ByteCursor& cursor);
// Replaces text with one name in the encoding that the version's low 16 bits choose.
void ReadName(ByteCursor& cursor, std::string& text, std::uint32_t version);

// A package opened by ReadPackage, read up to its import table.
struct OpenedPackage {
    std::optional<ByteCursor> cursor;
    PackageHeader header;
    std::optional<NameTable> names; // set when there are imports to hand on
};

// Reads the package's header and name table, leaving the cursor at the import table.
ReadOutcome OpenPackage(PackageInput& input, OpenedPackage& package);

// A CompactIndex's value from its first byte, which holds the sign, and its magnitude.
inline std::int32_t SignedIndex(std::uint32_t first, std::uint32_t magnitude) {
    const std::uint32_t negative = 0u - (first >> 7); // all ones when the sign bit is set
    return static_cast<std::int32_t>((magnitude ^ negative) - negative);
}

// Decodes one CompactIndex from bytes that hold at least five, by the same table as
// ReadCompactIndex; returns where the bytes after it begin.
inline const std::uint8_t* DecodeCompactIndex(const std::uint8_t* p, std::int32_t& out) {
    const std::uint32_t first = *p++;
    std::uint32_t value = first & 0x3Fu;
    if (first & 0x40) {
        std::uint32_t next = *p++;
        value |= (next & 0x7Fu) << 6;
        if (next & 0x80) {
            next = *p++;
            value |= (next & 0x7Fu) << 13;
            if (next & 0x80) {
                next = *p++;
                value |= (next & 0x7Fu) << 20;
                if (next & 0x80) value |= (*p++ & 0x1Fu) << 27;
            }
        }
    }
    out = SignedIndex(first, value);
    return p;
}

// Decodes one import entry from bytes that hold at least kLongestImport; returns where the next
// one begins.
inline constexpr std::size_t kLongestImport = 3 * 5 + 4;
inline const std::uint8_t* DecodeImport(const std::uint8_t* p, ImportEntry& entry) {
    if (((p[0] | p[1]) & 0x40) == 0) [[likely]] {
        // Both class indexes in one byte each, as nearly every entry has them.
        entry.classPackage = SignedIndex(p[0], p[0] & 0x3Fu);
        entry.className = SignedIndex(p[1], p[1] & 0x3Fu);
        p += 2;
    } else {
        p = DecodeCompactIndex(p, entry.classPackage);
        p = DecodeCompactIndex(p, entry.className);
    }
    entry.outer = static_cast<std::int32_t>(LoadUInt32(p));
    return DecodeCompactIndex(p + 4, entry.objectName);
}

// Reads one import entry at the cursor's position, byte by byte.
void ReadImportSlow(ByteCursor& cursor, ImportEntry& entry);

template <class Consumer>
ReadOutcome ReadPackage(const std::string& fileName, Consumer&& consumer) {
    ReadOutcome outcome;
    std::optional<ReadOnlyFile> file = ReadOnlyFile::Open(fileName, &outcome.openFailure);
    if (!file) {
        outcome.kind = ReadOutcome::Kind::CannotOpen;
        return outcome;
    }
    FileInput input(std::move(*file));
    return ReadPackage(input, std::forward<Consumer>(consumer));
}

template <class Consumer>
ReadOutcome ReadPackage(PackageInput& input, Consumer&& consumer) {
    OpenedPackage package;
    const ReadOutcome outcome = OpenPackage(input, package);
    if (!package.names) return outcome;
    ByteCursor& cursor = *package.cursor;
    const NameTable& names = *package.names;
    const std::uint32_t count = package.header.importCount;
    std::uint32_t i = 0;
    while (i < count && !cursor.AtEnd()) {
        const std::uint8_t* const begin = cursor.Request(kLongestImport);
        if (!begin) { // the last few bytes of the file
            ImportEntry entry;
            ReadImportSlow(cursor, entry);
            consumer(std::as_const(entry), std::uint32_t{1}, names);
            ++i;
            continue;
        }
        // The entries that lie wholly in the buffer, decoded in place: as many as surely fit,
        // however long each one is. (An entry of its own for each lets the compiler drop the
        // fields that the consumer does not look at.)
        const std::uint32_t batch = static_cast<std::uint32_t>(
            std::min<std::size_t>(count - i, cursor.Buffered() / kLongestImport));
        const std::uint8_t* p = begin;
        for (std::uint32_t k = 0; k < batch; ++k) {
            ImportEntry entry;
            p = DecodeImport(p, entry);
            consumer(std::as_const(entry), std::uint32_t{1}, names);
        }
        i += batch;
        cursor.Skip(static_cast<std::size_t>(p - begin));
    }
    // Every entry from here on starts at or beyond the end of the file and reads as all zeros.
    if (i < count) consumer(ImportEntry{}, count - i, names);
    return outcome;
}

} // namespace lintara
