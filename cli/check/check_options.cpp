#include "cli/check/check_options.h"


namespace lintara::cli {

CommandLine CheckCommandLine(Options& o) {
    CommandLine line;
    line.Value("--ut-dir", "DIR", Completion::Folder(), &o.utDir,
               "the game's install directory, the folder that holds System, Maps and the others; without it, found "
               "as below")
        .Flag("--show-ut-dir", &o.showUtDir,
              "print the install directory and, on a second line, the source that gave it, then exit; it never saves")
        .Flag("--missing-only", &o.missingOnly, "list only the packages whose status is Missing")
        .Flag("--custom-only", &o.customOnly,
              "list only the packages that are not stock (with --missing-only: only those that are both)")
        .Value("--format", "FORMAT",
               FormatOption(&o.format, {OutputFormat::Text, OutputFormat::Tsv, OutputFormat::Json, OutputFormat::Dot},
                            &o.formatGiven),
               "text (the default), tsv, json or dot (a Graphviz graph)")
        .Flag("--recursive", &o.recursive,
              "also read each dependency that the installation holds and follow its dependencies in turn: the whole "
              "closure, each package once, with the package that first needed it")
        .Flag("--as-game", &o.asGame, "look each package up as the game loads a package by name")
        .Flag("--info", &o.info,
              "print each package's own identity, not its dependencies: version, licensee, flags, GUID, the counts of "
              "its names, exports and imports, its generations and whether it is stock; no install directory is needed")
        .Flag("--ship", &o.ship,
              "list the files that must travel with each package: the package as given, then each custom package of "
              "its closure that the installation holds, as the game loads it (implies --as-game and --recursive)")
        .Value("--to", "DIR", Completion::Folder(), &o.to,
               "with --ship: write those files into DIR (made when it is missing), each in its folder of the game's "
               "layout (a package that only the cache holds under its real name), ready to unpack into the game; each "
               "file written is named")
        .Flag("--uz2", &o.uz2, "with --to: write them all into DIR itself as NAME.EXT.uz2, ready for a redirect")
        .Flag("--force", &o.force, "with --to: replace a file of that name that holds another package")
        .Value("--stock-from", "DIR", Completion::Folder(), &o.stockFrom,
               "the package files of a clean installation at DIR are the stock packages, in place of the table that "
               "ships")
        .Operands(&o.packages, "PACKAGE",
                  Completion::Files({".ut2", ".utx", ".u", ".uax", ".usx", ".ukx", ".uxx", ".uz2"}))
        .Finally([&o] {
            // What to ship is the closure the game loads.
            if (o.ship) o.asGame = o.recursive = true;
            if (o.info && o.ship) return std::string("--info and --ship cannot go together");
            if (o.info && o.format == OutputFormat::Dot) return std::string("--info and --format dot cannot go together");
            if (o.to && !o.ship) return std::string("--to goes with --ship");
            if ((o.uz2 || o.force) && !o.to) return std::string(o.uz2 ? "--uz2" : "--force") + " goes with --to";
            if (o.to && o.formatGiven) return std::string("--to writes the files and names each: it takes no --format");
            if (o.packages.empty() && !o.showUtDir) return std::string("no package given");
            return std::string();
        });
    return line;
}

ParsedArguments ParseArguments(const std::vector<std::string>& arguments) {
    ParsedArguments parsed;
    Options& options = parsed.options;
    CommandLine line = CheckCommandLine(options);
    parsed.error = line.Parse(arguments);
    parsed.help = line.Help();
    parsed.version = line.Version();
    return parsed;
}

namespace {

// What differs between the platforms: where the install directory is found, how a backslash is
// shown, and the game's own folder for the user.
#ifdef _WIN32
constexpr const char* kWhereFound = R"(Where the game is: without --ut-dir, the first of these that gives a folder:
  1. UTPath, the string value of the user key
     HKEY_CURRENT_USER\SOFTWARE\Korvel\Lintara;
  2. ut_dir in LintaraSettings.ini in the current directory;
  3. Folder of the game key, in the 32-bit view of the registry:
     HKEY_LOCAL_MACHINE\SOFTWARE\Unreal Technology\Installed Apps\UT2004;
  4. the default places: C:\UnrealTournament2004, C:\UT2004, then the game in
     Steam's libraries; the first that holds a System folder.
A folder from 3 or 4 is then saved in the user key (or, when that cannot be
written, in LintaraSettings.ini, but never inside the game's folder), as the
dialog saves it, once it has passed the test below.
)";
constexpr const char* kBackslashShown = "output a backslash stands as it is (it separates the folders of a path);\n";
constexpr const char* kUserIni = "";
constexpr const char* kUserCache = "";
constexpr const char* kWildcards = R"(A PACKAGE with "*" or "?" in its name, such as Maps\*.ut2, stands for every
file that it matches, as with other Windows tools; one that matches no file
cannot be checked.
)";
#else
constexpr const char* kWhereFound = R"(Where the game is: without --ut-dir, the first of these that gives a folder:
  1. UTPath in your setting file, $XDG_CONFIG_HOME/Korvel/Lintara.conf
     (~/.config when unset), a Name=value file to edit by hand;
  2. ut_dir in LintaraSettings.ini in the current directory;
  3. Folder in the game's entry, Unreal Technology/Installed Apps/UT2004.conf
     in the first folder of $XDG_CONFIG_DIRS (/etc/xdg when unset) holding it;
  4. the default places: $XDG_DATA_HOME/OldUnreal/UT2004 (~/.local/share when
     unset), the game in Steam's libraries, then /usr/local/games/ut2004; the
     first that holds a System folder.
A folder from 3 or 4 is then saved in your setting file (or, when that cannot
be written, in LintaraSettings.ini, but never inside the game's folder), as
the dialog saves it, once it has passed the test below.
)";
constexpr const char* kBackslashShown = "output a backslash is shown as \\\\;\n";
constexpr const char* kUserIni = R"(, or ~/.ut2004/System/UT2004.ini
instead when it exists, as the game reads that one)";
constexpr const char* kUserCache = " and ~/.ut2004/Cache";
constexpr const char* kWildcards = "";
#endif

// The option list of --help.
std::string OptionList() {
    Options options;
    return CheckCommandLine(options).OptionList();
}

} // namespace

std::string HelpText() {
    return R"(Usage: lintara-check [OPTION]... PACKAGE...
       lintara-check --ship --to DIR [--uz2] [--force] PACKAGE...
       lintara-check --info [--stock-from DIR] [--format FORMAT] PACKAGE...
       lintara-check [--ut-dir DIR] --show-ut-dir
       lintara-check --help | --version

Lists the packages that each UT2004 package imports (.ut2 .utx .u .uax .usx
.ukx .uxx ..., or a .uz2 compressed for a redirect server) and, for each, the
content folder of the game's installation that holds a file of its name
(System, Maps, Textures, Sounds, StaticMeshes, Animations or Music, searched
in that order) or Missing; with --as-game, where the game itself finds it.
Neither the installation nor the packages are ever written to; only --ship
--to writes, copies of them into the folder it names.
)" + std::string(kWildcards) + R"(
Options:
)" + OptionList() + R"(
)" + std::string(kWhereFound) + R"(The checker never asks: where the dialog would ask for the folder, it stops.
A folder, given or found, that is an empty path, does not exist, is no
folder, cannot be read, is empty or holds none of the game's folders is a
usage error: one line names it and where it came from.

Output, one package after the other in the order given. The rows follow the
byte order of the lower-cased names; with --recursive, the package's own
dependencies first, then those that each of them brings in, breadth first.
Each name is shown as the package that imports it spells it; where importers
spell it otherwise, as the first of them in that order does.
  text  a table: FileName and Status (and NeededBy with --recursive, empty
        for the package's own dependencies). With several packages a line
        "PATH:" comes before each table and a blank line between them.
  tsv   one line a dependency, whether one package is given or several:
        PACKAGE<TAB>NAME<TAB>STATUS (and <TAB>NEEDED_BY with --recursive,
        empty for the package's own dependencies). No heading line.
  json  [{"package": PATH, "dependencies": [{"name": NAME, "status": STATUS},
        ...], "error": null, "warning": null}, ...]; with --recursive each
        dependency also has "needed_by", the package that first needed it,
        or null. "error" is why the package (or, with --recursive, a
        dependency file) could not be read; "warning" what was read that the
        game may not read so.
  dot   one Graphviz graph of all the packages, for dot -Tsvg: a node for
        each package given and each of its dependencies (with --recursive,
        its closure), an edge from each package read to each it imports.
        Packages given are bold, missing ones red, custom ones blue (orange
        when only the cache holds them), stock ones grey and grouped, a
        modified stock one (with --as-game) has a red double border, one
        that could not be read a dashed one; a legend tells the styles
        used. With --missing-only or --custom-only it keeps those packages
        and every package on a path to them from a package given. Not with
        --info.

Stock packages are those that every player's installation holds: a package
is stock when the table that ships with the program (a retail installation
with its last patch and bonus packs) holds a file of its name, whatever its
letter case. In json every row says so ("stock"); with --as-game it also
gives the file the game would load ("file", relative to the install
directory, or null) and its GUID ("guid", null when it cannot be read, with
"guid_error"). A found file whose name is stock but whose GUID differs from
the stock one is a modified stock package: players who have it cannot join
servers that have the stock one. With --as-game it is named once on standard
error ("PATH: warning: modified stock package: ...") and in the row's
"warning"; the exit status stays as it was.

With --info, text gives a block of fields for each package, tsv one line:
PACKAGE VERSION LICENSEE FLAGS GUID NAMES EXPORTS IMPORTS GENERATIONS STOCK,
STOCK being no, yes, modified or unknown (the stock GUID is not known); json
one object for each. A .uz2 gives the package it holds.

With --ship, text gives one path a line, each once in a run (for zip -@),
tsv PACKAGE<TAB>FILE lines, json the files with their sizes and GUIDs. A
custom package that only the cache holds, or that is missing, is named on
standard error (the cached one with the file it must become) and the exit
status is 1: the package cannot travel whole. With --to DIR the files are
written into DIR instead, a cached one under its real name, and each is named
("Maps/DM-Foo.ut2 from Maps/DM-Foo.ut2"); a file that could not be written
makes the exit status 2. DIR is made when it is missing and the folder that
would hold it is there (never through a link); only that one folder is made.

Names are stored in code page 1252 and shown as UTF-8. In text and tsv
)" + std::string(kBackslashShown) + R"(a tab, newline or carriage return as \t, \n or \r; and every other control
character (also 0x81, 0x8D, 0x8F, 0x90 and 0x9D, which code page 1252 leaves
undefined) as \xHH, as is a byte of a path that is no UTF-8. The labels of dot
show them so too, but a backslash as it is. In json, control characters are
\u00HH (0x81 is \u0081), and a byte of a path that is no UTF-8 is the
character that code page 1252 gives it.

As the game (--as-game): the search paths are the Paths= lines of the
[Core.System] section of the game's ini, in file order: System/UT2004.ini
under the install directory)" + std::string(kUserIni) + R"(. Each names a folder
relative to System and a pattern *.EXT: the package is the file NAME.EXT
there, whatever its letter case. Without them the game's defaults hold:
../System/*.u, ../Maps/*.ut2, ../Textures/*.utx, ../Sounds/*.uax,
../Music/*.umx, ../StaticMeshes/*.usx, ../Animations/*.ukx, ../Saves/*.uvx.
A line with another pattern or an absolute folder is passed over. The status
is the folder where the package was found, relative to the install directory
(System, Addons/Textures, ../Shared); else Cache; else Missing. The caches
are CachePath of the same section (default ../Cache))" + std::string(kUserCache) + R"(.
A package no search path holds is Cache when a GUID=FILE.EXT line of the
[Cache] section of a cache folder's cache.ini names it (FILE up to its first
dot, whatever its case) and the file GUID + CacheExt (default .uxx) is in
that folder. Ini files are read with lines ended by CR LF or LF, keys and
sections whatever their case, again before each package when they changed.
One that cannot be read or is over 16 MiB stops the run (exit status 2).

A package whose version (its low 16 bits) is 178 or more is of a later engine
generation, which the game cannot load: with --as-game it cannot be checked;
without, its rows are listed as the format reads them, with a warning on
standard error ("PATH: warning: TEXT") and in json.

A package that cannot be checked (it cannot be opened, is no package, a read
or seek fails, its tables are over 16 MiB, a .uz2's block is broken) gives
one line on standard error naming the file and the reason, and the others
are still checked; so does, with --recursive, a dependency file that cannot
be read, whose own dependencies are not followed. A folder that the lookup
searches that is there but cannot be read is reported and nothing is checked.
A name with a ".." component (such as ..\..\etc\passwd) is Missing, and never
followed. When standard error is a terminal, a run of several packages counts
them there as it goes.

Exit status:
  0  every package was checked and nothing is missing
  1  every package was checked and something is missing (with --ship: a
     package cannot travel whole)
  2  wrong usage, no install directory or one that cannot be used, a stock
     folder, a folder or an ini that cannot be read, a package (or, with
     --recursive, a dependency file) that could not be read, a file that --to
     could not write, or a report that could not be written; this wins over 1
)";
}

} // namespace lintara::cli
