#pragma once

namespace lintara::testing {

// Where the POSIX settings store keeps the user key and the game key below a root folder: the key
// path without its first component, SOFTWARE, a folder for each further component and ".conf"
// after the last.
inline constexpr const char* kUserKeyFile = "Korvel/Lintara.conf";
inline constexpr const char* kGameKeyFile = "Unreal Technology/Installed Apps/UT2004.conf";

} // namespace lintara::testing
