/*
 * Maps each path of an installer's directory to where its Manifest.ini sends it. The manifest's
 * file lines are tried in order, and the search stops at the first whose Src= pattern matches.
 */
#include "install/setup/installer_targets.h"

#include "install/listing/wildcard_match.h"

namespace lintara {

namespace {

bool EndsWithUz2(const std::string& path) {
    // The last four characters are compared without regard to letter case, so "X.UZ2" counts too.
    return path.size() >= 4 && SameNameIgnoringCase(std::string_view(path).substr(path.size() - 4), ".uz2");
}

} // namespace

std::vector<InstallerTarget> InstallerTargets(const Manifest& manifest, const std::vector<std::string>& paths) {
    std::vector<WildcardPattern> patterns;
    patterns.reserve(manifest.files.size());
    // Patterns are built once, indexed the same way as manifest.files.
    for (const ManifestFile& file : manifest.files) patterns.emplace_back(file.src);
    std::vector<InstallerTarget> targets(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        for (std::size_t line = 0; line < manifest.files.size(); ++line) {
            const ManifestFile& file = manifest.files[line];
            if (!patterns[line].Matches(paths[i])) continue;
            // A line with both low flag bits set marks the file as the installer's own; the break
            // below then ends the search.
            if (file.flags && (*file.flags & 3u) == 3u) {
                targets[i].kind = InstallerTarget::Kind::InstallerOwn;
            } else {
                targets[i].kind = InstallerTarget::Kind::Path;
                // Dest= is used only when it is non-empty, the line is no wildcard and the file is
                // no .uz2. Paths that no line matches stay NotNamed with an empty path.
                const bool toDest = file.dest && !file.dest->empty() && !file.wildcard && !EndsWithUz2(paths[i]);
                targets[i].path = toDest ? *file.dest : paths[i];
            }
            break;
        }
    }
    return targets;
}

} // namespace lintara
