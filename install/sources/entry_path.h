#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lintara {

// The path of an entry of a download (an archive's entry name, a file below a folder), as it is
// written there by whoever made it, taken apart into the names of its folders and its file.
struct EntryPath {
    enum class Problem {
        None,
        Absolute, // it starts at a root: "/etc/passwd", "\Windows\x.dll"
        Drive,    // it names a drive or holds a colon: "C:\x.u", "C:x.u", "Maps:stream"
        Climbs,   // a component climbs out: "..", and "...", ".. " that Windows reads as ".."
        BadName,  // a component no file may have on every system: a device's name ("CON", "nul.txt"),
                  // a control character, a character Windows refuses, a dot or a space at its end
        Empty,    // nothing is left of it
    };
    std::vector<std::string> parts; // without "." and empty components; UTF-8 (bytes of none read as code page 1252)
    Problem problem = Problem::None;
    std::string detail; // for BadName: the component and why (IsSafeFileName's words)

    bool Safe() const { return problem == Problem::None; }
    // The parts joined by "/".
    std::string Joined() const;
};

// Takes an entry's path apart at "/" and "\", dropping "." and empty components. A path that could
// name anything outside the folder it is unpacked into, or a file that some system would take for
// another (a device, a name that Windows cuts short), is not safe: its problem says why.
EntryPath ParseEntryPath(std::string_view path);

} // namespace lintara
