#include "ui/minimised_icon.h"

namespace lintara {

IconPoint IconOrigin(int clientWidth, int clientHeight, int iconWidth, int iconHeight) {
    // Integer division in C++ truncates toward zero.
    return {(clientWidth - iconWidth + 1) / 2, (clientHeight - iconHeight + 1) / 2};
}

} // namespace lintara
