#pragma once

#include <array>
#include <cstdint>

namespace lintara {

// The about box's version text, drawn onto its picture: "Version: " and the project's version.
extern const char kVersionText[];

// One drawing of the version text: the top-right corner of the text and its colour (0xRRGGBB).
struct TextPass {
    int right = 0;
    int top = 0;
    std::uint32_t colour = 0;
};

// The two passes, in drawing order, for a client area whose right edge (one past its last pixel
// column) and top edge are given, over a picture of the given height: a black shadow, then the
// white text 2 pixels left of and above it, half-way down the picture and 10 pixels from the right.
std::array<TextPass, 2> VersionTextPasses(int clientRight, int clientTop, int pictureHeight);

} // namespace lintara
