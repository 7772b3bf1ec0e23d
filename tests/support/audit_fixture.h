#pragma once

#include "install/audit/audit.h"
#include "tests/support/temp_tree.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lintara::audittest {

// The bytes of a package of version 128 that imports these packages and whose header gives the
// GUID whose first word is `guid` (the others 0), with one generation.
std::string Package(const std::vector<std::string>& imports, std::uint32_t guid);
// That GUID as the reader gives it: 32 upper-case hex digits.
std::string GuidText(std::uint32_t guid);

// A made-up installation "ut" in a temporary tree, with the seven content folders, and beside it
// a user folder "home/.ut2004" that the audits are given.
class AuditFixture {
public:
    // Writes a package at the tree-relative path.
    void Put(std::string_view relative, const std::vector<std::string>& imports = {}, std::uint32_t guid = 1) const;
    // Writes ut/System/UT2004.ini, its lines ended by CR LF as the game writes them.
    void Ini(const std::vector<std::string>& lines) const;

    // Audits "ut" with this stock set (none: every package is custom) and redirect folder, the
    // findings' files (and the paths among their facts) shown as the reports show them: relative
    // to the install directory. Throws when the installation or the redirect folder cannot be read.
    AuditResult Audit(const StockSet* stock = &StockSet::Shipped(),
                      const std::optional<std::string>& redirect = std::nullopt) const;
    std::string UserFolder() const { return (tree / "home/.ut2004").string(); }

    fixtures::TempTree tree;
    const std::string ut = tree.AddInstall("ut").string();
};

// The findings of one kind, in the audit's order.
std::vector<Finding> Of(const AuditResult& result, FindingKind kind);

// What the reports say a finding means, for a finding whose files are shown.
std::string Explained(const Finding& finding);

// A finding as one line for the failure messages: KIND SEVERITY PACKAGE [FILE, ...] EXPLANATION.
std::string Shown(const Finding& finding);
std::string Shown(const std::vector<Finding>& findings);

} // namespace lintara::audittest
