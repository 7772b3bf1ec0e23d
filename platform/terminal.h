#pragma once

namespace lintara {

// Whether the process's standard error is a terminal that a person watches.
bool StandardErrorIsTerminal();

} // namespace lintara
