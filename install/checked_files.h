#pragma once

#include "analysis/dependency_set.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace lintara {

// What the checks of one run read of the installation's package files, by the path found, so that
// each file is read once a run however many of the run's packages need it: the closures of a
// server's maps share most of their files. The checks must share one look at the installation
// (PackageLookup::Revalidate()): the files are taken to stay as they were read. Past a bound on
// what it holds, it lets go of it, and what is needed again is read again.
class CheckedFiles {
public:
    // What reading a package file gave.
    struct Reading {
        bool read = false;     // it is a package (with or without imports): its imports are known
        std::string error;     // why not, when not
        std::string warning;   // e.g. of a later engine generation, when read
        std::string path;      // the file read
        std::string guid;      // its GUID, when its header has one
        DependencySet imports; // lower-cased, in the ANSI code page
    };
    // A file found: its size, and its GUID or why that could not be read.
    struct Identity {
        std::uint64_t size = 0;
        std::string guid;
        std::string guidError;
    };

    static constexpr std::size_t kKeptImports = 1'000'000;
    static constexpr std::size_t kKeptIdentities = 100'000;

    // What following the package found at the path gave: as `read` gives it, the first time.
    template <typename Read>
    const Reading& Followed(const std::string& found, Read&& read) {
        if (const auto at = followed_.find(found); at != followed_.end()) return at->second;
        Reading reading = read();
        if (imports_ + reading.imports.size() > kKeptImports) {
            followed_.clear();
            imports_ = 0;
        }
        imports_ += reading.imports.size();
        return followed_.emplace(found, std::move(reading)).first->second;
    }

    // The identity of the file found at the path: as `identify` gives it, the first time.
    template <typename Identify>
    const Identity& Identified(const std::string& found, Identify&& identify) {
        if (const auto at = identified_.find(found); at != identified_.end()) return at->second;
        if (identified_.size() >= kKeptIdentities) identified_.clear();
        return identified_.emplace(found, identify()).first->second;
    }

private:
    std::unordered_map<std::string, Reading> followed_;
    std::size_t imports_ = 0; // held by followed_
    std::unordered_map<std::string, Identity> identified_;
};

} // namespace lintara
