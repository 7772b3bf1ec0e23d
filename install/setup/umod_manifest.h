#pragma once

#include "install/setup/ini_edit.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lintara {

// The Manifest.ini of an installer file, as plain data. Its [Setup] section names the product,
// its version, the products it requires (Requires=, each a section with Product= and Version=)
// and its groups (Group=, each a section of file and ini lines, which may name groups of its own
// with Group= in turn):
//
//     [Setup]
//     Product=My Mod
//     Requires=UT2004Requirement
//     Group=SetupGroup
//     Group=MyModGroup
//     [UT2004Requirement]
//     Product=UT2004
//     Version=3369
//     [SetupGroup]
//     Copy=(Src=System\Manifest.*,Flags=3)
//     [MyModGroup]
//     File=(Src=System\MyMod.u,Size=1234)
//     AddIni=UT2004.ini,Engine.GameEngine.ServerPackages=MyMod
//
// Every line is numbered from 1 as the text has it. Texts are UTF-8, but an ini line's edit,
// which is in code page 1252 as the game's inis are.

// A line that could not be read as what its keyword asks, or a section missing that a line names.
struct ManifestProblem {
    std::size_t line = 0; // 0: the text as a whole
    std::string what;     // "Group=Extras names no section"
};

struct ManifestRequirement {
    std::string section; // the section that Requires= names
    std::string product;
    std::string version; // as written; empty when none is given
    std::size_t line = 0; // of the Requires= line
};

struct ManifestGroup {
    std::string name;     // the section's name as Group= gives it
    std::string parent;   // the group whose section names it; empty for [Setup]'s
    std::size_t line = 0; // of the Group= line
};

// A File= or Copy= line: a file that the installer holds and copies into the game.
struct ManifestFile {
    enum class Kind { File, Copy };
    Kind kind = Kind::File;
    std::string group;
    // Src=, the path in the game folder and in the installer's directory, quotes taken off and
    // "/" between folders. It may hold the wildcards "*" and "?" ("Maps/DM-[X]*.ut2": brackets
    // are plain characters), to be matched against the directory's names.
    std::string src;
    bool wildcard = false;
    // Dest=, where a file is to go when that differs from Src= (a file that was inflated into its
    // final name), in the same form.
    std::optional<std::string> dest;
    std::optional<std::uint64_t> size;
    std::optional<std::uint32_t> flags;
    std::size_t line = 0;
};

// An ini line: Ini=, AddIni=, RemoveIni=, RemoveIniValue= or RemovePath=.
struct ManifestIniLine {
    std::string keyword; // as written: "AddIni", "ADDINI", ...
    std::string group;
    // The ini file as written ("UT2004.ini", "System\UT2004.ini"), and its path within System:
    // "/" between folders, a leading "System/" taken off ("UT2004.ini").
    std::string file;
    std::string iniPath;
    // The edit, in code page 1252: Ini= sets, AddIni= adds, RemoveIni= removes the key (with a
    // value given, only the lines that hold it), RemoveIniValue= removes the value, RemovePath=
    // removes a Paths= value of [Core.System]. The section is split from the key at the last dot
    // before the "=": sections hold dots ("Engine.GameEngine.ServerPackages=MyMod").
    IniEdit edit;
    std::string text; // the line as written
    std::size_t line = 0;
};

// Any other line of [Setup] or of a group: kept so that a plan can show it, and skip it.
struct ManifestOther {
    enum class Kind {
        Backup, Delete, Folder, Shortcut, WinRegistry, Optional, Visible, Selected, // a group's
        Archive, SrcPath, MasterPath, Patch,                                          // [Setup]'s
        Other,                                                                        // any other
    };
    Kind kind = Kind::Other;
    std::string section; // "Setup" or the group's name
    std::string keyword; // as written
    std::string value;
    std::size_t line = 0;
};

struct Manifest {
    std::string product; // Product= of [Setup]; empty when it has none (a problem then)
    std::string version; // Version= of [Setup]
    std::vector<ManifestRequirement> requirements;
    std::vector<ManifestGroup> groups; // in the order they are read: each after the group naming it
    std::vector<ManifestFile> files;
    std::vector<ManifestIniLine> iniLines;
    std::vector<ManifestOther> others;
    std::vector<ManifestProblem> problems;
};

// Reads the bytes of a Manifest.ini. Lines end in CR LF or LF; the text is UTF-16 (after its
// byte order mark FF FE), UTF-8 (after its mark, or when it is valid UTF-8 without one) or code
// page 1252. Keywords and section names are matched without regard to the letter case of A to
// Z; spaces around keywords and values do not count; a line that begins with ";" is a comment.
// Only [Setup] and the sections that it names, and that they name in turn, are read; a group
// named twice, or by itself, is read once. A line that cannot be read is a problem with its line
// number, and the rest is read on.
Manifest ParseManifest(std::string_view bytes);

// The products that the game's own install record (System/Manifest.ini of an installed game, read
// as above) holds: one section each, whatever it is called but [Setup] and [RefCounts], and the
// Product= of its [Setup]. The sections that its Requires= name are requirements, no products.
std::vector<std::string> ProductsOfGameRecord(std::string_view bytes);

} // namespace lintara
