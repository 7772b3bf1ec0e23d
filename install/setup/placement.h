#pragma once

#include "install/game_lookup.h"

#include <string>
#include <string_view>
#include <vector>

namespace lintara {

// Lintara's own folder in an installation, which holds the install records: never installed into.
inline constexpr const char* kLintaraFolder = "Lintara";

// Where the game looks for each kind of package in an installation: the folders of its ini's
// Paths= lines that lie inside the installation, in their order, each with its extension.
struct GameLayout {
    struct PackageFolder {
        std::string folder;    // relative to the install directory, "/" between its folders: "Maps"
        std::string extension; // with its dot: ".ut2"
    };
    std::vector<PackageFolder> packageFolders;

    // The folders of the search, as LoadGameSearch read them; those outside the installation
    // ("../Shared") are left out, as nothing is ever written there.
    static GameLayout FromSearch(const GameSearch& search);
    // The game's default Paths=, as without an ini.
    static GameLayout Default();

    // The folders where the game looks for this extension (with its dot, any case), in order.
    std::vector<std::string> FoldersFor(std::string_view extension) const;
};

// Where one file of a download goes in the installation, and why; or why it never does.
struct Placement {
    enum class Kind {
        Install, // into folder/name
        Refuse,  // never installed: see refusal
        Open,    // an archive or installer file, opened as a source of its own
        Skip,    // a folder's entry: folders are made as their files need them
    };
    enum class Rule {
        None,
        PackagePath,  // a package: the first folder of the game's Paths= for its extension, or the
                      // download's own folder when that is one of them
        Localisation, // .int and its localised kin (.det .est .frt .itt .kot .smt .tmt): System
        SystemFile,   // a class list (.ucl), a player list (.upl), a mod's own .ini: System
        GameFolder,   // kept in the game's folder that the download put it in (Help, Web, Speech, ...)
        Music,        // an .ogg: Music
        Karma,        // karma data (.ka): KarmaData
        Demo,         // a demo (.demo4): Demos
        Help,         // a readme, a document or a picture: Help/<the download's name>
        ModFolder,    // a part of a mod for -mod=: its folder, whole
    };
    enum class Refusal {
        None,
        InstallerFile, // Manifest.ini, Manifest.int and its kin: the installer's own
        GameIni,       // the game's own settings (UT2004.ini, User.ini, Default.ini, DefUser.ini ...)
        Executable,    // a program or a library (.exe .dll .bat .so ...)
        CannotPlace,   // no folder of the game takes a file of its kind (detail: its extension)
        NoSearchPath,  // a package of a kind that the game's Paths= never look for (detail)
        Link,          // a symbolic or hard link
        NotAFile,      // a device, a pipe, a socket
        TooDeep,       // an archive inside archives deeper than the limits allow
        NotInManifest, // a file of an installer that its Manifest.ini does not copy
    };
    Kind kind = Kind::Skip;
    Rule rule = Rule::None;
    Refusal refusal = Refusal::None;
    std::string folder;   // relative to the install directory, "/" between its folders
    std::string name;     // the file's name there
    bool inflate = false; // a .uz2: the package it holds is what is installed, under its own name
    std::string detail;

    std::string Target() const { return folder.empty() ? name : folder + "/" + name; }
};

// What placement needs to know of the whole source a file comes from.
struct SourceShape {
    std::string stem;                 // the download's name, for Help/<stem>
    std::vector<std::string> wrapper; // one folder that holds everything and is no folder of the game, or none
    // The folders that hold a UT2k4Mod.ini: mods for -mod=, each installed whole as a folder of
    // the installation named as its own folder (or as the download, for one at its top).
    struct Mod {
        std::vector<std::string> at; // below the source's top
        std::string name;
    };
    std::vector<Mod> mods;
};

// Looks at the paths of every entry of one source (safe ones, taken apart): its wrapper folder
// and its mods.
SourceShape ShapeOf(const std::vector<const std::vector<std::string>*>& paths, std::string stem,
                    const GameLayout& layout);

// Where a file of a download goes: its path in the source taken apart (EntryPath::parts). The
// rules, in order: the installer's own files, the game's own inis and executables are refused;
// archives and installer files are opened; a .uz2 is the package it holds; a mod's files stay in
// its folder; a package goes where the game's Paths= look for its extension; localisation, class
// and player lists and other inis go to System; a file in one of the game's other folders (Help,
// Web, Speech, KarmaData, ...) stays there; music, karma data and demos go to their folders;
// readmes, documents and pictures go to Help/<the download's name>; anything else cannot be
// placed. The game's folders are found at the source's top or under one wrapper folder (UT2004/,
// MyPack/), and are never made a second time below themselves (Maps/Maps, Help/Help).
Placement PlaceFile(const std::vector<std::string>& parts, const SourceShape& shape, const GameLayout& layout);

// Where a file of this name belongs by its kind alone, as the game loads it: a package by the
// game's Paths=, localisation and the like in System, music, karma data and demos in their
// folders, readmes in "Help". Kind Refuse for what never belongs in the game.
Placement PlaceByName(std::string_view fileName, const GameLayout& layout);

// Whether a file of this name is one of the game's own settings, which an install never brings.
bool IsGameIni(std::string_view fileName);

} // namespace lintara
