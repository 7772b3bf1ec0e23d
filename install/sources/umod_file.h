#pragma once

#include "install/sources/random_access_input.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lintara {

// The game's installer files (.umod, .ut2mod, .ut4mod: one format) hold the bytes of their files
// one after the other, uncompressed, then a directory of them, then a 20-byte trailer, all
// integers little-endian:
//
//     trailer:   u32 magic 0x9FE3C5A3, u32 offset of the directory, u32 size of the whole file,
//                u32 version, u32 CRC (see UmodCrc)
//     directory: CompactIndex count; per file a CompactIndex name length counting the name's zero
//                byte, the name with that zero byte ("System\Foo.u"), u32 offset, u32 size,
//                u32 flags
constexpr std::uint32_t kUmodMagic = 0x9FE3C5A3u;
constexpr std::size_t kUmodTrailerSize = 20;
// The flags of the installer's own files, System\Manifest.ini and System\Manifest.int; other
// files carry 0. No other bit is documented.
constexpr std::uint32_t kUmodInstallerFlags = 3;

// What the reader takes at most, so that a hostile file costs little memory whatever it says:
// the directory's bytes, its entries, and the bytes of one name, its zero byte counted.
constexpr std::uint64_t kUmodLargestDirectory = 16 * 1024 * 1024;
constexpr std::uint32_t kUmodMostEntries = 65536;
constexpr std::size_t kUmodLongestName = 1024;

// One file of the directory.
struct UmodEntry {
    // The name as stored, without its zero byte: "\" between folders, in the code page of the
    // file's maker.
    std::string storedName;
    // The same with "/" between folders, in UTF-8: taken as UTF-8 when it is valid UTF-8, else as
    // code page 1252.
    std::string path;
    std::uint64_t offset = 0; // of its bytes in the file
    std::uint64_t size = 0;
    std::uint32_t flags = 0;

    // Whether the flags mark one of the installer's own files, which never go into the game.
    bool IsInstallerOwn() const { return (flags & kUmodInstallerFlags) == kUmodInstallerFlags; }
};

// An installer file's trailer and directory, checked: the magic; the size field equals the
// file's size; the directory lies inside the file, before the trailer; each entry's bytes lie
// before the directory; every name is 1 to kUmodLongestName bytes and ends in its zero byte,
// which is its only one. Entries may overlap or share names: the format forbids neither.
struct UmodFile {
    std::uint64_t size = 0;
    std::uint64_t directoryOffset = 0;
    // Where the directory's last entry ends. The bytes from there to the trailer are read by
    // nothing; a file as the game makes it has none.
    std::uint64_t directoryEnd = 0;
    std::uint32_t version = 0; // no values are documented; files carry 1
    std::uint32_t storedCrc = 0;
    std::vector<UmodEntry> entries; // in directory order
};

// Reads the trailer and the directory, never the files' bytes: they are read by the caller,
// in pieces, at each entry's offset. Empty when the input is no sound installer file, *whyNot
// then saying what is wrong and where, e.g. "the directory's entry 3 of 12 (at offset 5130)
// ends at 9000, past the directory's start at 8000"; a read that fails says so ("read failed:
// TEXT").
std::optional<UmodFile> ReadUmodFile(RandomAccessInput& input, std::string* whyNot);

// The CRC that the trailer holds and the one computed (UmodCrc) over every byte before the
// trailer. A mismatch is a fact to warn of: the format's CRC is not known for sure.
struct UmodCrcCheck {
    std::uint32_t stored = 0;
    std::uint32_t computed = 0;
    bool Matches() const { return stored == computed; }
};

// Computes the CRC, reading the input once in pieces of 64 KiB. Empty, with *whyNot, when a read
// fails or the input has shrunk since it was read ("the file ends at 1000, before its trailer").
std::optional<UmodCrcCheck> CheckUmodCrc(RandomAccessInput& input, const UmodFile& file, std::string* whyNot);

} // namespace lintara
