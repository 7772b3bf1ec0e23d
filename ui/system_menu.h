#pragma once

namespace lintara {

// The command id of the about item that the main dialog adds to its system menu.
inline constexpr unsigned kAboutCommandId = 0x10;

// Whether a system command is the about item's: the low 16 bits with their low four bits cleared
// (the platform keeps those for itself) are 0x10, so ids 16 to 31 all open the about box.
constexpr bool IsAboutCommand(unsigned commandId) { return ((commandId & 0xFFFFu) & 0xFFF0u) == kAboutCommandId; }

} // namespace lintara
