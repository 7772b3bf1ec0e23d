#pragma once

#include "install/package_lookup.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace lintara {

// Where a lookup found names in one round of its listings, so that it looks for each name once a
// round: the packages of one run import the same names again and again. Kept to a bound: past it,
// the names found so far are let go and found again when asked for.
class LocatedNames {
public:
    static constexpr std::size_t kKeptNames = 100'000;

    // Where the name lies in this round: as found before in the round, else as `locate` finds it.
    template <typename Locate>
    const PackageLocation& Get(std::uint64_t round, const std::string& name, Locate&& locate) {
        if (round != round_ || located_.size() >= kKeptNames) {
            located_.clear();
            round_ = round;
        }
        if (const auto found = located_.find(name); found != located_.end()) return found->second;
        return located_.emplace(name, locate(name)).first->second;
    }

private:
    std::uint64_t round_ = 0;
    std::unordered_map<std::string, PackageLocation> located_;
};

} // namespace lintara
