#include "install/sources/entry_path.h"

#include "install/package_lookup.h"
#include "platform/cp1252.h"
#include "platform/file_name.h"
#include "platform/text.h"
#include "platform/utf8.h"

namespace lintara {

namespace {

// The name as UTF-8: as it is when it is, else each byte that is no part of UTF-8 read as code
// page 1252 (the names of old Windows archives).
std::string AsUtf8(std::string_view name) {
    std::string text;
    for (std::size_t at = 0; at < name.size();) {
        const std::size_t start = at;
        if (DecodeUtf8(name, at)) {
            text.append(name.substr(start, at - start));
        } else {
            text += cp1252::ToUtf8(name.substr(at++, 1));
        }
    }
    return text;
}

} // namespace

std::string EntryPath::Joined() const { return lintara::Joined(parts, "/"); }

EntryPath ParseEntryPath(std::string_view path) {
    EntryPath entry;
    const auto fail = [&](EntryPath::Problem problem, std::string detail = {}) {
        entry.problem = problem;
        entry.detail = std::move(detail);
        return entry;
    };
    if (path.starts_with('/') || path.starts_with('\\')) return fail(EntryPath::Problem::Absolute);
    for (const std::string_view part : Split(path, "/\\")) {
        if (part.empty() || part == ".") continue;
        if (!StaysInsideContentFolder(part)) return fail(EntryPath::Problem::Climbs);
        if (part.find(':') != std::string_view::npos) return fail(EntryPath::Problem::Drive);
        std::string why;
        if (!IsSafeFileName(part, &why)) return fail(EntryPath::Problem::BadName, std::string(part) + ": " + why);
        entry.parts.push_back(AsUtf8(part));
    }
    if (entry.parts.empty()) return fail(EntryPath::Problem::Empty);
    return entry;
}

} // namespace lintara
