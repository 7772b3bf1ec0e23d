#pragma once

#include <string>
#include <string_view>

namespace lintara {

// Whether a name that comes from elsewhere (a command line, an ini line, a package's name) may
// stand for one file directly inside a target folder, on POSIX and on Windows alike: writing it
// there can reach no other folder and no device. False, with *whyNot (e.g. "it holds a
// separator"), when the name
// - is empty, or is "." or "..";
// - holds a separator ("/" or "\"), a ":" (a drive letter, or an NTFS stream), a control
//   character (below 0x20, or 0x7F), or another character that Windows refuses in names
//   ("<", ">", '"', "|", "?", "*");
// - ends in a dot or a space, which Windows drops, so that it would name another file;
// - is one of Windows' device names (CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM0 to COM9 and LPT0
//   to LPT9, also with a superscript 1, 2 or 3), in any letter case, also with spaces after it or
//   with an extension ("nul.txt", "Com1 .u").
// Bytes above 0x7F are left to the system: they are parts of characters.
bool IsSafeFileName(std::string_view name, std::string* whyNot = nullptr);

// Where the path's last component starts: after its last separator ("/"; on Windows also "\",
// or the ":" of a drive as in "C:name"); 0 when it has none.
std::size_t FileNameStart(std::string_view path);

// The folder that holds what the path names: the path without its last component and the
// separators before it ("out" for "out/new" and "out/new/", "/" for "/new", "" for "new", the
// current folder; on Windows "C:\\" for "C:\\new" and "C:" for "C:new").
std::string ContainingFolder(std::string_view path);

// The path of a file named `name` in the folder at `folder`: the name alone for an empty folder
// (the current one), else the two joined by this system's separator unless the folder ends in
// one (or, on Windows, in a drive's ":").
std::string PathInFolder(std::string_view folder, std::string_view name);

} // namespace lintara
