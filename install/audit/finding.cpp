/*
 * Names the finding kinds, reasons and severities as the programs spell them, and gives the order
 * in which reports list packages. Kinds and reasons are looked up in tables indexed by the enum's
 * value, so each table's order must follow its enum; the reason table's size is checked at compile
 * time against the last reason.
 */
#include "install/audit/finding.h"

#include "platform/text.h"

#include <algorithm>

namespace lintara {

namespace {

// Indexed by FindingKind's value; sized by kFindingKinds, so a kind added to the enum needs its
// name here in the same place.
constexpr std::string_view kKindNames[kFindingKinds] = {
    "shadowed", "case-duplicate", "extension-clash", "modified-stock", "unreadable",
    "missing-dependency", "cache", "server-package", "redirect", "unused", "misplaced",
};

constexpr std::string_view kReasonNames[] = {
    "", "same-guid", "other-guid", "line-without-file", "file-without-line", "missing", "repeated", "stale",
    "unreadable", "case", "unneeded",
};

// Fails to compile if a reason is added without its name.
static_assert(std::size(kReasonNames) == static_cast<std::size_t>(FindingReason::Unneeded) + 1);

} // namespace

bool PackageBefore(std::string_view a, std::string_view b) {
    // Bytes compare as unsigned after ASCII lowering, so "abc" comes before "ABD" and bytes above
    // 0x7F sort after all ASCII.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(AsciiLower(x)) < static_cast<unsigned char>(AsciiLower(y));
    });
}

std::string_view FindingKindName(FindingKind kind) { return kKindNames[static_cast<std::size_t>(kind)]; }

// A linear search with exact, case-sensitive match; an unknown name gives nullopt.
std::optional<FindingKind> FindingKindNamed(std::string_view name) {
    for (std::size_t i = 0; i < kFindingKinds; ++i)
        if (kKindNames[i] == name) return static_cast<FindingKind>(i);
    return std::nullopt;
}

std::string_view FindingReasonName(FindingReason reason) { return kReasonNames[static_cast<std::size_t>(reason)]; }

std::string Finding::RedirectFile() const {
    // An unneeded redirect finding holds only the redirect's file, so it is the first; the others
    // put the server's file first.
    if (reason == FindingReason::Unneeded) return files.at(0);
    return files.size() > 1 ? files[1] : std::string();
}

std::string_view SeverityName(Severity severity) {
    switch (severity) {
    case Severity::Error: return "error";
    case Severity::Warning: return "warning";
    case Severity::Info: return "info";
    }
    return {};
}

} // namespace lintara
