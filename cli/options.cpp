/*
 * Turns lintara-check's arguments into Options and builds its help text. ParseArguments walks the
 * arguments once, keeps only the first error, and lets --help or --version cancel any error.
 * HelpText joins raw string pieces with platform-specific fragments, so the same text describes
 * the Windows or the other build.
 */
#include "cli/options.h"

#include <string_view>

namespace lintara::cli {

namespace {

// Only the exact lower-case names match: "JSON" or "Tsv" give nullopt, and the caller reports that
// as an unknown format.
std::optional<OutputFormat> FormatNamed(std::string_view name) {
    if (name == "text") return OutputFormat::Text;
    if (name == "tsv") return OutputFormat::Tsv;
    if (name == "json") return OutputFormat::Json;
    return std::nullopt;
}

} // namespace

ParsedArguments ParseArguments(const std::vector<std::string>& arguments) {
    ParsedArguments parsed;
    Options& options = parsed.options;
    // Only the first error is kept, so the message names the earliest bad argument. Parsing goes
    // on afterwards, so a later --help still counts.
    auto fail = [&parsed](std::string error) {
        if (parsed.error.empty()) parsed.error = std::move(error);
    };

    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Any argument after "--", any argument not starting with '-', and a lone "-" (shorter
        // than two characters) is a package path. For example, "-" is taken as a package named
        // "-".
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            options.packages.push_back(argument);
            continue;
        }
        // The "--" itself is not a package. A second "--" after it is a package path, because
        // optionsEnded is already set.
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (argument == "--help" || argument == "-h") {
            options.help = true;
            continue;
        }
        if (argument == "--version") {
            options.version = true;
            continue;
        }
        if (argument == "--missing-only") {
            options.missingOnly = true;
            continue;
        }
        if (argument == "--recursive") {
            options.recursive = true;
            continue;
        }
        if (argument == "--as-game") {
            options.asGame = true;
            continue;
        }
        if (argument == "--show-ut-dir") {
            options.showUtDir = true;
            continue;
        }

        // The options that take a value.
        const std::size_t equals = argument.find('=');
        // Without an '=', find gives npos and substr keeps the whole argument. For example,
        // "--format=json" splits into the name "--format" and the value "json", while "--format"
        // alone keeps its full text as the name.
        const std::string name = argument.substr(0, equals);
        // A flag given a value, such as "--recursive=yes", is rejected rather than read as the
        // flag.
        if (name == "--help" || name == "--version" || name == "--missing-only" || name == "--recursive" ||
            name == "--as-game" || name == "--show-ut-dir") {
            fail("option '" + name + "' takes no value");
            continue;
        }
        // An unknown option such as "-x" or "--stock" fails without taking the next argument, so
        // that argument is still parsed on its own.
        if (name != "--ut-dir" && name != "--format") {
            fail("unknown option '" + name + "'");
            continue;
        }
        // The value comes after '=', where it may be empty ("--ut-dir=" gives an empty utDir), or
        // else from the next argument. That next argument is taken even when it starts with '-':
        // "--format --help" reads "--help" as the format and fails.
        std::string value;
        if (equals != std::string::npos) {
            value = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
            value = arguments[++i];
        } else {
            fail("option '" + name + "' needs a value");
            continue;
        }
        // When an option is repeated, its last value wins.
        if (name == "--ut-dir") {
            options.utDir = value;
        } else if (auto format = FormatNamed(value)) {
            options.format = *format;
        } else {
            fail("unknown format '" + value + "' (use text, tsv or json)");
        }
    }

    // --help or --version cancels any error, so they work even next to bad arguments. "no package
    // given" is only set when nothing else went wrong, no package was named, and --show-ut-dir is
    // not set.
    if (options.help || options.version) {
        parsed.error.clear();
    } else if (parsed.error.empty() && options.packages.empty() && !options.showUtDir) {
        parsed.error = "no package given";
    }
    return parsed;
}

namespace {

// Where the install directory is looked for, and how a backslash is shown, on this platform.
#ifdef _WIN32
constexpr const char* kWhereFound =
    R"(                     this order: UTPath in the user key (HKEY_CURRENT_USER\SOFTWARE\Korvel\
                     Lintara); ut_dir in LintaraSettings.ini in the current directory; Folder
                     in the game key (HKEY_LOCAL_MACHINE\SOFTWARE\Unreal Technology\Installed
                     Apps\UT2004, in the 32-bit view of the registry); the default location
                     (C:\UT2004\). A directory from the game key or the
)";
// These fragments are spliced into the middle of sentences in HelpText, so each must keep the
// 21-space indent of the options column and end where the following text picks up. Here the text
// says that Windows paths show backslashes as they are.
constexpr const char* kBackslashShown = "a backslash stands as it is (it separates the folders of a path),\n";
// On Windows, kUserIni and kUserCache are empty, so the sentences they extend end after the
// install directory's ini and after the CachePath default.
constexpr const char* kUserIni = "";
constexpr const char* kUserCache = "";
#else
// This fragment stops at "A directory from the game key or the", and HelpText continues it with
// "default location is then saved".
constexpr const char* kWhereFound =
    R"(                     this order: UTPath in the user key ($XDG_CONFIG_HOME/Korvel/Lintara.conf,
                     ~/.config when unset); ut_dir in LintaraSettings.ini in the current
                     directory; Folder in the game key (Unreal Technology/Installed Apps/
                     UT2004.conf in the first folder of $XDG_CONFIG_DIRS, /etc/xdg when unset,
                     that holds it); the default location (~/.local/share/OldUnreal/UT2004/,
                     then /usr/local/games/ut2004/). A directory from the game key or the
)";
// The C++ literal holds two backslashes, so the help shows "a backslash is shown as \\, ". Unlike
// the Windows fragment, it ends with a space and no newline, because the sentence runs on to the
// tab escape.
constexpr const char* kBackslashShown = "a backslash is shown as \\\\, ";
// These fragments begin with a comma or " and", so they attach directly after the preceding word
// of the help text.
constexpr const char* kUserIni = ", or\n~/.ut2004/System/UT2004.ini instead when it exists, since the game reads that one";
constexpr const char* kUserCache = " and\n~/.ut2004/Cache";
#endif

} // namespace

// The text is built as one raw literal split at each platform fragment. Changing a fragment's
// wording or line breaks means checking the raw text on both sides of it, for both builds.
std::string HelpText() {
    return R"(Usage: lintara-check [--ut-dir DIR] [--missing-only] [--format text|tsv|json]
                     [--recursive] [--as-game] PACKAGE...
       lintara-check [--ut-dir DIR] --show-ut-dir
       lintara-check --help | --version

Reads each UT2004 package file (.ut2 .utx .u .uax .usx .ukx .uxx ...) and lists the packages it
imports, each with the content folder of the game installation that holds a file of its name
(System, Maps, Textures, Sounds, StaticMeshes, Animations or Music, searched in that order) or
"Missing"; with --as-game, where the game itself would find it. A PACKAGE whose name ends in
.uz2 (compressed for a redirect server) is read as the package it holds. Nothing is ever
written, neither to the installation nor to the packages.

Options:
  --ut-dir DIR       the game's install directory (the folder that holds System, Maps, ...).
                     Without it, the directory is found as the dialog finds it, in
)" + std::string(kWhereFound) + R"(                     default location is then saved in the user key (or, when that cannot be
                     written, in LintaraSettings.ini), as the dialog saves it, once it has
                     passed the test below. The checker never asks: where the dialog would ask
                     for the folder, it stops. A directory, given or found, whose path is
                     empty, that does not exist, is no folder, cannot be read or is an empty
                     folder is a usage error: one line names it and where it came from.
  --show-ut-dir      print the install directory (escaped as in text output) and, on a second
                     line, the source that gave it, then exit; it never saves. Exit status 0
                     when one was found that can be used; 2 when none was, with a hint on how
                     to set one, or when it cannot be used, with the line above. Packages
                     given with it are not checked.
  --missing-only     list only the packages whose status is Missing
  --format FORMAT    text (the default), tsv or json
  --recursive        also read each dependency that the installation holds and follow its
                     dependencies in turn: the whole closure is listed, each package once,
                     with the package that first needed it
  --as-game          look each package up as the game loads a package by name (see below)
  -h, --help         print this help and exit
  --version          print the program's name and version and exit
  --                 end of the options: every argument after it is a package path

Output, one package after the other in the order given; rows in byte order of the lower-cased
names (with --recursive: the package's own dependencies in that order, then the new ones that
each of them brings in, breadth first, so "first needed by" is the nearest one):
  text   a table with the headings FileName and Status (and NeededBy with --recursive).
         With several packages, a line "PATH:" comes before each table and a blank line
         between tables. NeededBy of the package's own dependencies is the package's path.
  tsv    one line per dependency: NAME<TAB>STATUS (<TAB>NEEDED_BY with --recursive, empty
         for the package's own dependencies). With several packages each line begins with
         PATH<TAB>. No heading line.
  json   [{"package": PATH, "dependencies": [{"name": NAME, "status": STATUS}, ...],
           "error": null, "warning": null}, ...]; with --recursive each dependency also
         has "needed_by": the name of the package that first needed it, or null for the
         package's own ones. "error" is null, or the reason the package (or, with
         --recursive, a dependency file) could not be read; such a package is listed all
         the same. "warning" is null, or what was read that the game may not read so.

Names are stored in the packages in code page 1252 and are shown as UTF-8. In text and tsv
)" + std::string(kBackslashShown) + R"(a tab, newline or carriage return as \t, \n, \r, and every other
control character (including the five bytes that code page 1252 leaves undefined, 0x81, 0x8D,
0x8F, 0x90 and 0x9D) as \xHH, its number in hexadecimal; a byte of a path that is not valid
UTF-8 is shown as \xHH too. In json, strings are escaped as JSON requires, control characters
as \u00HH (so 0x81 becomes \u0081), and each byte of a path that is not valid UTF-8 becomes the
\u escape of the character that code page 1252 gives it (0xC4 becomes \u00c4).

As the game (--as-game): the search paths are the Paths= lines of the [Core.System] section
of the game's ini, in file order: System/UT2004.ini under the install directory)" + std::string(kUserIni) + R"(.
Each names a folder relative to System and a pattern *.EXT; the package is the file NAME.EXT
there, found without regard to letter case. Without an ini or without Paths= lines the game's
defaults hold: ../System/*.u, ../Maps/*.ut2, ../Textures/*.utx, ../Sounds/*.uax,
../Music/*.umx, ../StaticMeshes/*.usx, ../Animations/*.ukx, ../Saves/*.uvx. A Paths= line with
another pattern, or with an absolute folder, is passed over. The status is the folder where the
package was found, as the ini names it, relative to the install directory with "/" separators
(System, Maps, Addons/Textures; ../Shared for a folder beside the install directory); else
Cache; else Missing. The cache folders are CachePath of the same section (default ../Cache)
)" + std::string(kUserCache) + R"(; a package is in the cache when a GUID=FILE.EXT line of the [Cache]
section of a cache folder's cache.ini names it (FILE up to its first dot, without regard to
case) and the file GUID + CacheExt (default .uxx) is in that folder. Only a package that no
search path holds is Cache; with --recursive it is followed by reading its cache file. Ini files
are read with lines ended by CR LF or LF, keys and section names without regard to case; one
that cannot be read or is over 16 MiB stops the run with exit status 2. A GUID or CacheExt
that would name a file outside its cache folder finds nothing.

A package whose version (its low 16 bits) is 178 or more is of a later engine generation,
whose tables are laid out otherwise, and the game cannot load it: with --as-game it cannot be
checked ("version 868 is of a later engine generation"); without, its rows are listed as the
format reads them and that text is a warning on standard error ("PATH: warning: TEXT") and
"warning" in json.

A package that cannot be checked (it cannot be opened, is not a package, or a read or seek
fails; for a .uz2 also a block over the limits of 33096 bytes compressed and 32768
uncompressed, zlib data that does not inflate to its size, or a file cut off) gives one line
on standard error naming the file and the reason, and the others are still checked. A folder
that the lookup searches (a content folder, or with --as-game a search path's or a cache's
folder) that is there but cannot be read is reported on standard error and nothing is
checked (exit status 2). With --recursive, a dependency that the installation holds but that cannot be
read as a package gives such a line too, and its own dependencies are not followed. A package
without imports is no error: it has no dependencies. A name with a ".." component (such as
..\..\etc\passwd) would lead out of the content folder: it is Missing, and never followed.

When standard error is a terminal, a run of several packages shows there how many of them have
been checked; the line is blanked before anything else is written and at the end.

Exit status:
  0  every package was checked and nothing is missing
  1  every package was checked and something is missing (--missing-only changes nothing)
  2  wrong usage, no install directory or one that cannot be used, a folder or an ini that
     cannot be read, a package (or, with --recursive, a dependency file) that could not be
     read, or a report that could not be written; this wins over 1
)";
}

} // namespace lintara::cli
