/*
 * Turns an error code into the C library's text for it, or into "error <code>" when that text is
 * empty.
 */
#include "platform/system_error.h"

#include <cstring>

namespace lintara {

std::string SystemErrorText(unsigned long error) {
    const char* text = std::strerror(static_cast<int>(error));
    return text && *text ? text : "error " + std::to_string(error);
}

} // namespace lintara
