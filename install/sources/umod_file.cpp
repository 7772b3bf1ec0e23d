/*
 * Reads and checks an installer file's trailer and directory, and computes the CRC over the bytes
 * before the trailer. ReadUmodFile checks the trailer's fields first. It then wraps the
 * directory's byte range in DirectoryInput, so that a ByteCursor reads it with positions counted
 * from the directory's start and never past the trailer, and ReadDirectory checks each entry as it
 * fills the UmodFile. CheckUmodCrc takes a UmodFile that ReadUmodFile returned and reads the input
 * again from offset zero. Every failure gives empty with a message naming the offsets, and a
 * FileError from a read becomes that message.
 */
#include "install/sources/umod_file.h"

#include "analysis/byte_cursor.h"
#include "analysis/package_input.h"
#include "install/sources/umod_crc.h"
#include "platform/cp1252.h"
#include "platform/file_error.h"
#include "platform/utf8.h"

#include <cstdio>
#include <memory>

namespace lintara {

namespace {

// The fewest bytes an entry takes: a one-byte name length, a name of one character and its zero
// byte, and the three u32 fields.
constexpr std::uint64_t kSmallestEntry = 1 + 2 + 12;

// Gives "0x" and eight upper-case hex digits, such as 0x0000002A: ten characters and the
// terminator fit in the buffer.
std::string Hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

// Little-endian: the bytes 01 02 03 04 give 0x04030201.
std::uint32_t UInt32At(const std::uint8_t* bytes) {
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
}

// The directory's bytes as a package input, for the byte cursor: positions count from the
// directory's start, and its end is the trailer's start.
class DirectoryInput final : public PackageInput {
public:
    DirectoryInput(RandomAccessInput& input, std::uint64_t start, std::uint64_t size)
        : input_(input), start_(start), size_(size) {}

    std::uint64_t Size() const override { return size_; }
    // A position past the end is accepted; Read then returns nothing.
    void Seek(std::int32_t position) override {
        if (position < 0) throw RefusedNegativeSeek();
        position_ = static_cast<std::uint64_t>(position);
    }
    // Clamps each read to the directory's end, so the cursor cannot read into the trailer. With
    // size_ 100, position_ 90 and size 64, only 10 bytes are asked for.
    std::size_t Read(std::uint8_t* buffer, std::size_t size) override {
        if (position_ >= size_) return 0;
        const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(size, size_ - position_));
        const std::size_t got = input_.ReadAt(start_ + position_, buffer, wanted);
        position_ += got;
        return got;
    }

private:
    // A reference: the input must outlive this wrapper.
    RandomAccessInput& input_;
    std::uint64_t start_;
    std::uint64_t size_;
    std::uint64_t position_ = 0;
};

// A name that is valid UTF-8 is kept as it is, and any other is read as code page 1252. Then every
// backslash becomes a slash, so "System\Foo.u" becomes "System/Foo.u".
std::string PathOf(std::string_view storedName) {
    std::string path = IsValidUtf8(storedName) ? std::string(storedName) : cp1252::ToUtf8(storedName);
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

// Reads the directory's entries with the cursor, which stands at its start. False, with *whyNot,
// at the first fault.
bool ReadDirectory(ByteCursor& cursor, UmodFile& file, std::string* whyNot) {
    // ReadUmodFile has already checked that the directory starts before the trailer, so this does
    // not wrap; it equals the DirectoryInput's size.
    const std::uint64_t size = file.size - kUmodTrailerSize - file.directoryOffset;
    // Messages give offsets in the whole file, not offsets counted from the directory's start.
    const auto at = [&](std::uint64_t position) { return std::to_string(file.directoryOffset + position); };
    const auto fail = [&](std::string why) {
        if (whyNot) *whyNot = std::move(why);
        return false;
    };
    const std::int32_t count = cursor.ReadCompactIndex();
    // Each read of a field is followed by a check of the cursor against the directory's size. A
    // field that starts inside the directory but ends past it is reported as running past the end.
    if (cursor.Position() > size)
        return fail("the directory's count runs past the directory's end, at offset " + at(size));
    if (count < 0) return fail("the directory's count is negative (" + std::to_string(count) + ")");
    // Each entry needs at least kSmallestEntry (15) bytes, so 100 bytes after the count hold at
    // most 6 entries. A larger count is refused before reserve can ask for its memory.
    const std::uint64_t room = (size - cursor.Position()) / kSmallestEntry;
    if (static_cast<std::uint64_t>(count) > room)
        return fail("the directory lists " + std::to_string(count) + " files, more than its " + std::to_string(size) +
                    " bytes could hold");
    // The count is not negative here, so the cast keeps its value.
    if (static_cast<std::uint32_t>(count) > kUmodMostEntries)
        return fail("the directory lists " + std::to_string(count) + " files, more than the " +
                    std::to_string(kUmodMostEntries) + " read");
    file.entries.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        const std::uint64_t start = cursor.Position();
        const std::string entry = "the directory's entry " + std::to_string(i + 1) + " of " + std::to_string(count) +
                                  " (at offset " + at(start) + ")";
        // The length counts the name's zero byte.
        const std::int32_t length = cursor.ReadCompactIndex();
        if (cursor.Position() > size) return fail(entry + " runs past the directory's end, at offset " + at(size));
        // A length of 1 is a name of nothing but its zero byte; 0 or a negative length is no name
        // at all.
        if (length < 2)
            return fail(entry +
                        (length == 1 ? " has an empty name" : " has a name length of " + std::to_string(length)));
        if (static_cast<std::size_t>(length) > kUmodLongestName)
            return fail(entry + " has a name of " + std::to_string(length) + " bytes, more than the " +
                        std::to_string(kUmodLongestName) + " read");
        // Checked before ReadBytes, so a name longer than the bytes left is never read or
        // allocated.
        if (cursor.Position() + static_cast<std::uint64_t>(length) > size)
            return fail(entry + "'s name runs past the directory's end, at offset " + at(size));
        UmodEntry read;
        cursor.ReadBytes(static_cast<std::size_t>(length), read.storedName);
        // The length is at least 2 here, so the string is not empty and back() is its last byte.
        if (read.storedName.back() != '\0') return fail(entry + "'s name does not end in a zero byte");
        read.storedName.pop_back();
        if (read.storedName.find('\0') != std::string::npos)
            return fail(entry + "'s name holds a zero byte before its end");
        // The three u32 fields are stored in 64-bit members, so the offset plus the size below
        // cannot wrap.
        read.offset = cursor.ReadUInt32();
        read.size = cursor.ReadUInt32();
        read.flags = cursor.ReadUInt32();
        if (cursor.Position() > size) return fail(entry + " runs past the directory's end, at offset " + at(size));
        // An entry at offset 8500 with size 500 ends at 9000; with the directory at 8000 it is
        // refused. An entry ending exactly at the directory's start is accepted.
        if (read.offset + read.size > file.directoryOffset)
            return fail(entry + " (" + read.storedName + ") ends at " + std::to_string(read.offset + read.size) +
                        ", past the directory's start at " + std::to_string(file.directoryOffset));
        read.path = PathOf(read.storedName);
        file.entries.push_back(std::move(read));
    }
    // The cursor counts from the directory's start, so adding directoryOffset gives a file offset.
    // It lies before the trailer when the directory has bytes after its last entry.
    file.directoryEnd = file.directoryOffset + cursor.Position();
    return true;
}

} // namespace

std::optional<UmodFile> ReadUmodFile(RandomAccessInput& input, std::string* whyNot) {
    const auto fail = [&](std::string why) -> std::optional<UmodFile> {
        if (whyNot) *whyNot = std::move(why);
        return std::nullopt;
    };
    UmodFile file;
    file.size = input.Size();
    // Every later subtraction of the trailer's size from file.size relies on this check.
    if (file.size < kUmodTrailerSize)
        return fail(std::to_string(file.size) + " bytes: shorter than an installer file's 20-byte trailer");
    const std::uint64_t trailer = file.size - kUmodTrailerSize;
    try {
        std::uint8_t bytes[kUmodTrailerSize];
        // A short read here means the input holds fewer bytes than Size reported.
        if (input.ReadAt(trailer, bytes, sizeof bytes) != sizeof bytes)
            return fail("the file ends before its trailer at offset " + std::to_string(trailer));
        const std::uint32_t magic = UInt32At(bytes);
        if (magic != kUmodMagic)
            return fail("no installer file: its trailer at offset " + std::to_string(trailer) + " begins with " +
                        Hex(magic) + ", not " + Hex(kUmodMagic));
        // The trailer's fields lie at bytes 0, 4, 8, 12 and 16 of its 20.
        file.directoryOffset = UInt32At(bytes + 4);
        const std::uint32_t sizeField = UInt32At(bytes + 8);
        file.version = UInt32At(bytes + 12);
        file.storedCrc = UInt32At(bytes + 16);
        // The size field is 32 bits wide, so an input of 4 GiB or more never matches and is
        // refused here.
        if (sizeField != file.size)
            return fail("the trailer gives the file's size as " + std::to_string(sizeField) + ", but it holds " +
                        std::to_string(file.size) + " bytes");
        // This check also keeps the directory's size above zero, which the size computed in
        // ReadDirectory relies on.
        if (file.directoryOffset >= trailer)
            return fail("the directory's offset " + std::to_string(file.directoryOffset) +
                        " lies at or past the trailer at " + std::to_string(trailer));
        const std::uint64_t directorySize = trailer - file.directoryOffset;
        // Bounds the directory before any of it is read; with the 16 MiB limit the message says
        // "16 MiB".
        if (directorySize > kUmodLargestDirectory)
            return fail("the directory at offset " + std::to_string(file.directoryOffset) + " takes " +
                        std::to_string(directorySize) + " bytes, more than the " +
                        std::to_string(kUmodLargestDirectory / (1024 * 1024)) + " MiB read");
        // Reads through this wrapper fetch from the input at directoryOffset plus the cursor's
        // position.
        DirectoryInput directory(input, file.directoryOffset, directorySize);
        ByteCursor cursor(directory);
        std::string why;
        // ReadDirectory fills the entries and directoryEnd; on failure the partly filled UmodFile
        // is dropped.
        if (!ReadDirectory(cursor, file, &why)) return fail(std::move(why));
    } catch (const FileError& error) {
        // A FileError thrown by any read above, including the directory's reads, becomes the
        // message.
        return fail(error.what());
    }
    return file;
}

std::optional<UmodCrcCheck> CheckUmodCrc(RandomAccessInput& input, const UmodFile& file, std::string* whyNot) {
    constexpr std::size_t kPiece = 64 * 1024;
    // The CRC covers offsets from 0 up to the trailer's start. file.size is the size recorded when
    // the directory was read, not the input's current size.
    const std::uint64_t end = file.size - kUmodTrailerSize;
    // The 64 KiB buffer is on the heap, not the stack.
    const auto buffer = std::make_unique<std::uint8_t[]>(kPiece);
    UmodCrc crc;
    std::uint64_t offset = 0;
    try {
        while (offset < end) {
            const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, end - offset));
            const std::size_t got = input.ReadAt(offset, buffer.get(), wanted);
            crc.Update(buffer.get(), got);
            offset += got;
            // A short read means the input ended early; the check after the loop reports it.
            if (got < wanted) break;
        }
    } catch (const FileError& error) {
        if (whyNot) *whyNot = error.what();
        return std::nullopt;
    }
    if (offset < end) {
        if (whyNot) *whyNot = "the file ends at " + std::to_string(offset) + ", before its trailer";
        return std::nullopt;
    }
    // Both values are returned even when they differ; the caller decides what a mismatch means.
    return UmodCrcCheck{file.storedCrc, crc.Value()};
}

} // namespace lintara
