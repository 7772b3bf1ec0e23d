#include "cli/install/install_options.h"

namespace lintara::cli {

CommandLine InstallCommandLine(InstallCommand& c) {
    CommandLine line;
    line.Value("--ut-dir", "DIR", Completion::Folder(), &c.utDir,
               "the game's install directory; without it, found as lintara-check finds it")
        .Flag("--dry-run", &c.dryRun, "print the plan (or with --remove, what would be removed), and write nothing")
        .Flag("--force", &c.force,
              "replace a file of the same name that holds another package or other bytes (it is kept as a backup, "
              "which --remove puts back), and install packages of another game")
        .Flag("--edit-ini", &c.editIni, "apply the ini lines of an installer file (.ut4mod) to the game's ini")
        .Value("--stock-from", "DIR", Completion::Folder(), &c.stockFrom,
               "take the stock packages from a clean installation, not from the table of the retail game with its "
               "last patch")
        .Value("--format", "FORMAT", FormatOption(&c.format, {OutputFormat::Text, OutputFormat::Json}),
               "text (the default) or json: how the plan, the installs or the removal are reported")
        .Flag("--list", &c.list, "list the installs recorded in the installation, with their sources and files")
        .Value("--remove", "NAME", Completion::Text(), &c.remove,
               "take the install NAME out again: the files it brought that are unchanged, the files they replaced put "
               "back, the folders it made")
        .Operands(&c.sources, "SOURCE", Completion::Files())
        .Finally([&c] {
            const bool other = c.list || c.remove;
            if (c.list && c.remove) return std::string("--list and --remove: give one of them");
            if (other && !c.sources.empty()) return std::string(c.list ? "--list" : "--remove") + " takes no SOURCE";
            if (other && (c.force || c.editIni))
                return std::string(c.force ? "--force" : "--edit-ini") + " goes with a SOURCE";
            if (c.list && c.dryRun)
                return std::string("--list writes nothing: --dry-run goes with a SOURCE or --remove");
            if (!other && c.sources.empty()) return std::string("no SOURCE given");
            return std::string();
        });
    return line;
}

namespace {

std::string OptionList() {
    InstallCommand command;
    return InstallCommandLine(command).OptionList();
}

#ifdef _WIN32
constexpr const char* kGameIni = "System\\UT2004.ini";
#else
constexpr const char* kGameIni = "System/UT2004.ini (~/.ut2004/System/UT2004.ini when it\nexists)";
#endif

} // namespace

std::string InstallHelpText() {
    return R"(Usage: lintara-install [OPTION]... SOURCE...
       lintara-install [OPTION]... --list
       lintara-install [OPTION]... --remove NAME
       lintara-install --help | --version

Installs what players and admins download into the game: each SOURCE is an
archive (.zip, .7z, .rar, .tar, .tar.gz, .tar.bz2, .tar.xz), the game's
installer file (.ut4mod, .ut2mod, .umod), a package file (a .uz2 is inflated)
or a folder. Archives inside archives are opened too, three deep. Each file
goes where the game loads it: a package where the Paths= lines of the game's
ini, )" + std::string(kGameIni) +
           R"(, look for its extension; .int and the other
localisation files, .ucl, .upl and other .ini files to System; .ogg to Music,
.ka to KarmaData, .demo4 to Demos; readmes and pictures to Help/NAME/; a file
in one of the game's other folders (Help, Web, Speech, ...) stays there. The
game's folders are found at the top of an archive or under one wrapper folder
(UT2004/, MyPack/), never twice over (Maps/Maps). A folder that holds a
UT2k4Mod.ini is a mod for -mod= and is installed whole as its own folder.

Never installed, always named: Manifest.* (an installer's own), the game's own
inis (UT2004.ini, User.ini, Default.ini, DefUser.ini), programs (.exe, .dll,
.bat, .so, ... and files that start as one), files it cannot place, links,
and packages of another game (older than version 100, or of a later engine)
unless --force. A file already there with the same GUID (a package) or the same
bytes is left as it is; another one of its name is not replaced without
--force, and a stock package never. A name that the installation holds in
other letter case is used as it is spelled there; two entries of one source
that differ only in letter case are both refused.

An installer file's Manifest.ini says what it copies (File=, Copy=: Src=,
Dest=); its own files and those it does not copy are named and not
installed, its Product= names the install, each Requires= is checked, and a
CRC that differs is a warning. Its ini lines (Ini=, AddIni=, RemoveIni=,
RemoveIniValue=, RemovePath=) are shown, and applied to the game's ini only
with --edit-ini, one line each, with the run; --remove undoes them. Registry
and shortcut lines are shown and skipped.

It prints the plan, then does it, all or nothing: every file is written under
a temporary name in its folder and checked, and only then are they renamed
into place; a failure, or a run that is killed, leaves the installation as it
was (a killed run is undone by the next one). Each install is recorded in
Lintara/Installs/NAME.json in the installation, NAME being an installer's
Product=, else the download's name without its extension, with every file's
size and SHA-256. Afterwards the installed packages are checked as the game
loads them.

Options:
)" + OptionList() +
           R"(
Output, of an install:
  text  one line a file, what becomes of it and why:
          installed FILE from SOURCE: ENTRY (WHY)
          replaced FILE from SOURCE: ENTRY (WHY), the file there kept as BACKUP
          already there: FILE (WHY)
          not installed: SOURCE: ENTRY: WHY
        ("would install", "would replace" with --dry-run), then what the
        checker finds missing and what to do next; an installer file's
        lines (its CRC, Requires=, ini lines, lines skipped) come before it
  json  one object: "name", "dry_run", "result", "files" (each with "from",
        "entry", "to", "action", "why", "size", "sha256"), "missing",
        "modified_stock", "installer", "undone" and "errors"
--list gives one paragraph an install (its name, time, sources and files),
in json an array with one object an install, with "name", "state", "time",
"sources", "files" and "folders". --remove gives one line a file: removed,
kept (changed since), put back, still needed by another install.

Exit status:
  0  everything was installed or was there already, and nothing is missing;
     the installs were listed; the install was removed whole
  1  the install was made, but a file was refused or something it needs is
     missing (a package, or a product that an installer file requires); a
     removal kept a file that was changed since
  2  nothing was installed: wrong usage, no install directory or one that
     cannot be used, a source that is broken or hostile, a write that failed;
     a removal that could not be done
)";
}

} // namespace lintara::cli
