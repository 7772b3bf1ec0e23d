#pragma once

#include "analysis/package_format.h"

#include <cstdint>
#include <string>
#include <utility>

namespace lintara {

// From this version on (low 16 bits) a package is of a later engine generation, whose tables are
// laid out otherwise: the game cannot load it.
inline constexpr std::uint32_t kFirstLaterGenerationVersion = 178;

inline bool IsLaterGeneration(const PackageHeader& header) {
    return header.FileVersion() >= kFirstLaterGenerationVersion;
}

// Why the game cannot load a package file, or why it was not read as the game reads it.
struct LoadProblem {
    enum class Kind {
        NotRead,         // no package, or reading it failed: `why` says how (the reader's Describe)
        LaterGeneration, // of a later engine generation: `version`
        OutOfMemory,     // memory ran out while it was read
    };
    Kind kind = Kind::NotRead;
    std::string why;
    std::uint32_t version = 0; // its version, low 16 bits

    static LoadProblem NotRead(std::string why) {
        LoadProblem problem;
        problem.why = std::move(why);
        return problem;
    }
    static LoadProblem LaterGeneration(std::uint32_t version) {
        LoadProblem problem;
        problem.kind = Kind::LaterGeneration;
        problem.version = version;
        return problem;
    }
    static LoadProblem OutOfMemory() {
        LoadProblem problem;
        problem.kind = Kind::OutOfMemory;
        return problem;
    }
};

} // namespace lintara
