#pragma once

#include <cstddef>
#include <cstdint>

namespace lintara {

// What a download may make the installer read and hold, so that no archive can make it run
// without end, fill the disk or the memory (a "bomb": a small archive that unpacks to terabytes,
// or archives nested in archives). Past a limit the run stops, naming the entry.
struct SourceLimits {
    // One file's bytes as unpacked: the game reads a package by 32-bit positions.
    std::uint64_t entryBytes = 0x7FFFFFFF;
    // Every file of a run as unpacked, archives inside archives counted too.
    std::uint64_t totalBytes = std::uint64_t{16} << 30;
    // An archive that gives more than this many times the bytes read of it, once it has given
    // ratioFloor bytes: real content compresses a few times at most, a bomb a thousand times.
    std::uint64_t ratio = 100;
    std::uint64_t ratioFloor = std::uint64_t{16} << 20;
    // How deep archives inside archives are opened: an archive in the download is at depth 1.
    int depth = 3;
    // How many entries (files and folders) and how many archives inside archives a run takes.
    std::size_t entries = 100000;
    std::size_t nestedArchives = 256;
};

} // namespace lintara
