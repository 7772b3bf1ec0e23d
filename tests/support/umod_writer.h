#pragma once

#include "tests/support/tree_path.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace lintara::fixtures {

// One file of an installer file for tests: its name as the directory stores it ("System\Foo.u"),
// its bytes and its flags (3 for the installer's own Manifest.ini and Manifest.int).
struct UmodMember {
    std::string name;
    std::string bytes;
    std::uint32_t flags = 0;
};

// The bytes of an installer file (.umod, .ut2mod, .ut4mod) holding the files in order: their
// bytes one after the other, the directory, and the trailer with a CRC computed bit by bit
// (BitwiseUmodCrc). Broken files are made from these by patching or cutting them.
std::string UmodBytes(const std::vector<UmodMember>& files, std::uint32_t version = 1);

// Writes UmodBytes() to the path, replacing the file; returns the path.
TreePath WriteUmod(const std::filesystem::path& path, const std::vector<UmodMember>& files, std::uint32_t version = 1);

// The 20-byte trailer with these fields.
std::string UmodTrailer(std::uint32_t directoryOffset, std::uint32_t size, std::uint32_t version, std::uint32_t crc);

// The engine's CRC of the bytes computed one bit at a time, straight from its definition (the
// polynomial 0x04C11DB7 most significant bit first, the register starting at all ones and
// inverted at the end), to check the reader's tables against.
std::uint32_t BitwiseUmodCrc(std::string_view bytes);

} // namespace lintara::fixtures
