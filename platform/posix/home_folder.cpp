/*
 * Reads folder paths from the environment, taking only absolute ones, and trims their trailing
 * slashes.
 */
#include "platform/posix/home_folder.h"

#include <stdlib.h>

namespace lintara {

namespace {

std::string WithoutTrailingSlashes(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

} // namespace

std::string FolderFromEnvironment(const char* name) {
    const char* value = ::getenv(name);
    if (!value || value[0] != '/') return {};
    return WithoutTrailingSlashes(value);
}

std::string HomeFolder() { return FolderFromEnvironment("HOME"); }

} // namespace lintara
