#pragma once

namespace lintara {

struct IconPoint {
    int x = 0;
    int y = 0;
    bool operator==(const IconPoint&) const = default;
};

// Where a minimised window draws its icon in a client area of the given size: centred, each
// offset (client - icon + 1) / 2 truncated toward zero, so an empty client area gives -15 for a
// 32-pixel icon, not -16.
IconPoint IconOrigin(int clientWidth, int clientHeight, int iconWidth, int iconHeight);

} // namespace lintara
