/*
 * Holds the version text and places its shadow and white passes.
 */
#include "ui/about_text.h"

namespace lintara {

const char kVersionText[] = "Version: " LINTARA_VERSION;

std::array<TextPass, 2> VersionTextPasses(int clientRight, int clientTop, int pictureHeight) {
    const int middle = clientTop + pictureHeight / 2;
    // Example: right 332, top 0 and height 263 give middle 131, a shadow at (324,133) and white
    // text at (322,131).
    return {{{clientRight - 8, middle + 2, 0x000000}, {clientRight - 10, middle, 0xFFFFFF}}};
}

} // namespace lintara
