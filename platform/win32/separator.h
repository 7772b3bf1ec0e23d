#pragma once

namespace lintara {

// Windows takes both slashes between the parts of a path.
inline bool IsSeparator(char c) { return c == '\\' || c == '/'; }

} // namespace lintara
