/*
 * Reports whether standard error is a terminal, as isatty tells for its descriptor.
 */
#include "platform/terminal.h"

#include <unistd.h>

namespace lintara {

bool StandardErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

} // namespace lintara
