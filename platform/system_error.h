#pragma once

#include <string>

namespace lintara {

// The operating system's own text for one of its error codes (errno on POSIX, a Win32 error code
// on Windows), on one line and without a closing full stop: "Access is denied", "No such file or
// directory". "error N" when the system has no text for it.
std::string SystemErrorText(unsigned long error);

} // namespace lintara
