/*
 * Builds installer-archive bytes for tests. UmodBytes lays the member files end to end and then
 * appends a directory giving each member's name, offset, size and flags. UmodTrailer then adds 20
 * bytes holding the directory offset, the total size, the version and a CRC of everything before
 * the trailer. BitwiseUmodCrc computes that CRC, and WriteUmod stores the result on disk.
 */
#include "tests/support/umod_writer.h"

#include "tests/support/files.h"
#include "tests/support/package_writer.h"

namespace lintara::fixtures {

std::uint32_t BitwiseUmodCrc(std::string_view bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        // Each byte is fed into the top of the register, most significant bit first, and then one
        // polynomial step runs per bit.
        crc ^= std::uint32_t{static_cast<unsigned char>(c)} << 24;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return ~crc;
}

std::string UmodTrailer(std::uint32_t directoryOffset, std::uint32_t size, std::uint32_t version, std::uint32_t crc) {
    return EncodeUInt32(0x9FE3C5A3u) + EncodeUInt32(directoryOffset) + EncodeUInt32(size) + EncodeUInt32(version) +
           EncodeUInt32(crc);
}

std::string UmodBytes(const std::vector<UmodMember>& files, std::uint32_t version) {
    std::string bytes;
    std::string directory = EncodeCompactIndex(static_cast<std::int32_t>(files.size()));
    for (const UmodMember& file : files) {
        // The stored length counts the terminating zero: "System\Foo.u", 12 characters, stores 13.
        directory += EncodeCompactIndex(static_cast<std::int32_t>(file.name.size() + 1)) + file.name + '\0';
        // At this point bytes.size() is the offset where this member's bytes start, because they
        // are appended just below.
        directory += EncodeUInt32(static_cast<std::uint32_t>(bytes.size()));
        directory += EncodeUInt32(static_cast<std::uint32_t>(file.bytes.size()));
        directory += EncodeUInt32(file.flags);
        bytes += file.bytes;
    }
    const auto directoryOffset = static_cast<std::uint32_t>(bytes.size());
    bytes += directory;
    // The size covers the whole file, including the 20-byte trailer that is not yet appended.
    const auto size = static_cast<std::uint32_t>(bytes.size() + 20);
    // The CRC covers the member bytes and the directory only, not the trailer.
    const std::uint32_t crc = BitwiseUmodCrc(bytes);
    return bytes + UmodTrailer(directoryOffset, size, version, crc);
}

TreePath WriteUmod(const std::filesystem::path& path, const std::vector<UmodMember>& files, std::uint32_t version) {
    WriteFile(path, UmodBytes(files, version));
    return path;
}

} // namespace lintara::fixtures
