/*
 * Joins kPackageFilters into one block of NUL-terminated strings.
 */
#include "ui/open_file_filter.h"

namespace lintara {

std::string FilterBlock() {
    std::string block;
    for (const FileFilter& filter : kPackageFilters) {
        block += filter.description;
        block += '\0';
        block += filter.pattern;
        block += '\0';
    }
    // This NUL follows the last pattern's own, so the block ends in two NULs.
    block += '\0';
    return block;
}

} // namespace lintara
