#pragma once

#include "tests/support/package_writer.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace lintara::bench {

// The i-th 32-bit field of a package's header.
inline std::size_t HeaderField(const std::string& bytes, int i) {
    std::size_t value = 0;
    for (int b = 3; b >= 0; --b) value = value << 8 | static_cast<std::uint8_t>(bytes[4 * i + b]);
    return value;
}

// Lays a package out as real packages are laid out: the header and the name table first, then
// the objects' data (random bytes, as the reader never looks at them), then the import table
// and the export table (filler of the given size and count). `dense` is a package whose import
// table follows its name table directly and ends the file, as the tests' PackageWriter makes it.
inline std::string LaidOutLikeARealPackage(const std::string& dense, std::size_t dataBytes, std::size_t exportBytes,
                                           std::uint32_t exportCount, std::uint32_t seed) {
    const std::size_t importsAt = HeaderField(dense, 8);
    std::string bytes = dense.substr(0, importsAt);
    std::mt19937 random(seed);
    const std::size_t dataAt = bytes.size();
    bytes.resize(dataAt + dataBytes);
    for (std::size_t i = dataAt; i < bytes.size(); ++i) bytes[i] = static_cast<char>(random());
    const std::size_t newImportsAt = bytes.size();
    bytes += dense.substr(importsAt);
    const std::size_t exportsAt = bytes.size();
    bytes.append(exportBytes, '\x01');
    const auto put = [&](int i, std::size_t value) {
        for (int b = 0; b < 4; ++b) bytes[4 * i + b] = static_cast<char>(value >> (8 * b));
    };
    put(5, exportCount);
    put(6, exportsAt);
    put(8, newImportsAt);
    return bytes;
}

// Gives the package what the header of every package the game saves holds: a GUID (random) and
// one generation, its export and name counts as saved.
inline void GiveSavedHeader(fixtures::PackageWriter& w, std::uint32_t exportCount, std::uint32_t nameCount,
                            std::mt19937& random) {
    char guid[33];
    std::snprintf(guid, sizeof guid, "%08X%08X%08X%08X", static_cast<unsigned>(random()), static_cast<unsigned>(random()),
                  static_cast<unsigned>(random()), static_cast<unsigned>(random()));
    w.guid = guid;
    w.generations = {{exportCount, nameCount}};
}

// A package shaped like a real one: its package imports, each with a few imports of objects
// inside it, and object data between the name table and the import table. The sizes spread
// evenly on a log scale from 64 KB to 4 MB (a server's maps and textures run to several MB, its
// scripts to a few hundred KB).
inline std::string RealLikePackage(const std::vector<std::string>& imports, std::mt19937& random) {
    fixtures::PackageWriter w;
    const std::int32_t package = w.Name("Package");
    const std::int32_t texture = w.Name("Texture");
    std::int32_t lastName = texture;
    for (const std::string& name : imports) {
        const std::int32_t own = lastName = w.AddName(name);
        w.AddImport({0, package, 0, own});
    }
    // Objects inside the imported packages, pointing back at them.
    for (std::size_t i = 0; i < imports.size() * 4; ++i) {
        const std::int32_t object = lastName = w.AddName("Object" + std::to_string(random() % 100000));
        w.AddImport({0, texture, -static_cast<std::int32_t>(i % imports.size()) - 1, object});
    }
    GiveSavedHeader(w, 100, static_cast<std::uint32_t>(lastName) + 1, random);
    const double logSize = std::log(64e3) + (std::log(4e6) - std::log(64e3)) * (random() % 1000) / 1000.0;
    const auto dataBytes = static_cast<std::size_t>(std::exp(logSize));
    return LaidOutLikeARealPackage(w.Bytes(), dataBytes, dataBytes / 20, 100, static_cast<std::uint32_t>(random()));
}

} // namespace lintara::bench
