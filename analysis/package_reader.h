#pragma once

#include "analysis/byte_cursor.h"
#include "analysis/package_format.h"
#include "analysis/package_input.h"
#include "platform/read_only_file.h"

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

// A consumer receives the import entries in file order, as consumer(entry, repeat, names).
// `repeat` is how many entries in a row this one stands for: 1 for each entry read from the file,
// and the whole rest of the count, once, for the entries that start at or beyond the end of the
// file, which are all alike (every field 0). A lambda, or an ImportConsumer held in a variable.
using ImportConsumer = std::function<void(const ImportEntry& entry, std::uint32_t repeat, const NameTable& names)>;

// Reads the header and the name table, and leaves the cursor at the first import entry. Gives
// Read when there are imports to read; otherwise the outcome says why not.
ReadOutcome ReadHeaderAndNames(ByteCursor& cursor, PackageHeader& header, NameTable& names);

// A signed 32-bit field at the cursor's position.
inline std::int32_t ReadInt32(ByteCursor& cursor) { return static_cast<std::int32_t>(cursor.ReadUInt32()); }

// The longest import entry: three CompactIndexes of five bytes and a 32-bit field.
inline constexpr std::size_t kLongestImport = 5 + 5 + 4 + 5;

// One import entry at the cursor's position.
inline ImportEntry ReadImport(ByteCursor& cursor) {
    ImportEntry entry;
    if (const std::uint8_t* start = cursor.Contiguous(kLongestImport)) {
        const std::uint8_t* p = start;
        p += ByteCursor::DecodeCompactIndex(p, entry.classPackage);
        p += ByteCursor::DecodeCompactIndex(p, entry.className);
        entry.outer = static_cast<std::int32_t>(LoadUInt32(p));
        p += 4;
        p += ByteCursor::DecodeCompactIndex(p, entry.objectName);
        cursor.Advance(static_cast<std::size_t>(p - start));
        return entry;
    }
    entry.classPackage = cursor.ReadCompactIndex();
    entry.className = cursor.ReadCompactIndex();
    entry.outer = ReadInt32(cursor);
    entry.objectName = cursor.ReadCompactIndex();
    return entry;
}

// Reads the package's header, its name table and its import table, and hands each import entry
// to the consumer as soon as it has been read.
//
// A package that is not one, or whose name or import count is 0, gives no consumer call; the
// outcome says which. A refused seek (an offset of 0x80000000 or more) or a failed read throws
// FileError; exhausted memory throws std::bad_alloc.
//
// Time and memory are bounded by the size of the package, whatever its counts: the entries that
// start at or beyond its end are not read one by one.
template <typename Consumer>
ReadOutcome ReadPackage(PackageInput& input, Consumer&& consumer) {
    ByteCursor cursor(input);
    PackageHeader header;
    NameTable names(0);
    const ReadOutcome outcome = ReadHeaderAndNames(cursor, header, names);
    if (outcome.kind != ReadOutcome::Kind::Read) return outcome;
    // Each entry takes at least seven bytes; the ones from the end of the file on are all zeros.
    const NameTable& table = names;
    std::uint32_t i = 0;
    for (; i < header.importCount && !cursor.AtEnd(); ++i) consumer(ReadImport(cursor), std::uint32_t{1}, table);
    if (i < header.importCount) consumer(ImportEntry{}, header.importCount - i, table);
    return outcome;
}

// The same for the package file at the path, which is used unchanged; a file that cannot be
// opened gives CannotOpen. The file is closed on every path.
template <typename Consumer>
ReadOutcome ReadPackage(const std::string& fileName, Consumer&& consumer) {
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
