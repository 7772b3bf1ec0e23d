#pragma once

#include "platform/file_error.h"

#include <string>

namespace lintara {

// The texts of the box in which the dialog reports an error that escapes a command handler. The
// reader's errors carry no file name, hence "an unnamed file".
//   refused seek      "Seek failed on an unnamed file."
//   failed read       "<the system's text> while reading an unnamed file."
std::string CommandErrorText(const FileError& error);

// Exhausted memory.
inline constexpr const char* kOutOfMemoryText = "Out of memory.";

} // namespace lintara
