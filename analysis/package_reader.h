#pragma once

#include "analysis/byte_cursor.h"
#include "analysis/package_format.h"
#include "analysis/package_input.h"

#include <cstdint>
#include <string>

namespace lintara {

// What reading a package found, and why a file gave nothing.
struct ReadOutcome {
    enum class Kind {
        Read,          // the header was good and both tables were read
        NoTables,      // a package whose name count or import count is 0: no imports to hand on
        CannotOpen,    // the file cannot be opened; see message
        TooShort,      // shorter than the header: not a package
        WrongTag,      // not a package
        BadCompressed, // a .uz2 whose blocks are broken; see message
        TooLarge,      // its name table would take more memory than NameTable::kLargest
        SeekFailed,    // the system refused a seek; message is its text
        ReadFailed,    // a read failed; message is the system's text
        OutOfMemory,
    };
    Kind kind = Kind::Read;
    std::string message;  // the system's text, or what is wrong, where the kind says so
    PackageHeader header; // as read, for a package

    // Whether the file is a package (with or without imports).
    bool IsPackage() const { return kind == Kind::Read || kind == Kind::NoTables; }
};

// A short text for an outcome that is not a package, e.g. "cannot open: Permission denied",
// "not a package: wrong tag" or "read failed: Input/output error".
std::string Describe(const ReadOutcome& outcome);

// Reads the header, with the GUID and the generations where the version has them: Read, or why
// the file is no package (the counts are not looked at).
ReadOutcome ReadPackageHeader(ByteCursor& cursor);

// Reads the header and the name table, and leaves the cursor at the first import entry. Gives
// Read when there are imports to read; otherwise the outcome says why not.
ReadOutcome ReadHeaderAndNames(ByteCursor& cursor, NameTable& names);

// A signed 32-bit field at the cursor's position.
inline std::int32_t ReadInt32(ByteCursor& cursor) { return static_cast<std::int32_t>(cursor.ReadUInt32()); }

// One import entry at the cursor's position.
inline ImportEntry ReadImport(ByteCursor& cursor) {
    ImportEntry entry;
    entry.classPackage = cursor.ReadCompactIndex();
    entry.className = cursor.ReadCompactIndex();
    entry.outer = ReadInt32(cursor);
    entry.objectName = cursor.ReadCompactIndex();
    return entry;
}

// Reads the package's header, its name table and its import table, and hands each import entry
// to the consumer as soon as it has been read, as consumer(entry, repeat, names). `repeat` is how
// many entries in a row this one stands for: 1 for each entry read from the file, and the whole
// rest of the count, once, for the entries that start at or beyond the end of the file, which are
// all alike (every field 0).
//
// A package that is not one, whose name or import count is 0, or whose name table is larger than
// the reader keeps, gives no consumer call; the outcome says which. A refused seek (an offset of 0x80000000 or more) or a failed read throws
// FileError; exhausted memory throws std::bad_alloc.
//
// Time and memory are bounded by the size of the package, whatever its counts: the entries that
// start at or beyond its end are not read one by one.
template <typename Consumer>
ReadOutcome ReadPackage(PackageInput& input, Consumer&& consumer) {
    ByteCursor cursor(input);
    NameTable names(0);
    ReadOutcome outcome = ReadHeaderAndNames(cursor, names);
    if (outcome.kind != ReadOutcome::Kind::Read) return outcome;
    const NameTable& table = names;
    std::uint32_t i = 0;
    for (; i < outcome.header.importCount && !cursor.AtEnd(); ++i) consumer(ReadImport(cursor), std::uint32_t{1}, table);
    if (i < outcome.header.importCount) consumer(ImportEntry{}, outcome.header.importCount - i, table);
    return outcome;
}

} // namespace lintara
