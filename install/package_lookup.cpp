/*
 * Turns a found path into its install-relative form, and rejects package names that would climb
 * out of their content folder.
 */
#include "install/package_lookup.h"

#include <algorithm>

namespace lintara {

std::string RelativeToInstallDir(const std::string& installDir, const std::string& path) {
    std::string relative = path;
    if (!installDir.empty() && path.starts_with(installDir)) {
        relative = path.substr(installDir.size());
        while (!relative.empty() && (relative.front() == '/' || relative.front() == '\\')) relative.erase(0, 1);
        // If nothing was stripped after a directory not ending in a separator, the two only share
        // a prefix. "C:/Game2/x" under "C:/Game" is returned whole and unconverted.
        if (relative.size() == path.size() - installDir.size() && !installDir.ends_with('/') && !installDir.ends_with('\\'))
            return path; // the name only begins as the install directory's does
    }
    std::replace(relative.begin(), relative.end(), '\\', '/');
    return relative;
}

bool StaysInsideContentFolder(std::string_view packageName) {
    std::size_t start = 0;
    while (start <= packageName.size()) {
        std::size_t end = packageName.find_first_of("\\/", start);
        if (end == std::string_view::npos) end = packageName.size();
        const std::string_view component = packageName.substr(start, end - start);
        // Windows drops the dots and spaces that end a component, so "..." and ".. " climb too.
        const bool dotsAndSpaces = component.find_first_not_of(". ") == std::string_view::npos;
        // A component of only dots and spaces with two or more dots climbs: "..", "..." and ". ."
        // do, "." and "" do not.
        if (dotsAndSpaces && std::count(component.begin(), component.end(), '.') >= 2) return false;
        start = end + 1;
    }
    return true;
}

} // namespace lintara
