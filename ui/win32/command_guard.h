#pragma once

#include <windows.h>

#include <functional>

// Runs one message handler of a window the way the window framework runs it: an error that
// escapes the handler ends it, is reported in the framework's error box, owned by `owner` and
// titled with the executable's name, and the window goes on. The reader's FileError shows its
// own text with the stop icon ("Seek failed on an unnamed file."), exhausted memory "Out of
// memory." with the exclamation icon; any other error passes through. Returns whether the handler
// ran to its end.
bool RunCommand(HWND owner, const std::function<void()>& handler);
