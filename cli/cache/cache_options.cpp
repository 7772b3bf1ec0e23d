#include "cli/cache/cache_options.h"

namespace lintara::cli {

CommandLine CacheCommandLine(CacheCommand& c) {
    CommandLine line;
    line.Value("--ut-dir", "DIR", Completion::Folder(), &c.utDir,
               "the game's install directory; without it, found as lintara-check finds it")
        .Value("--format", "FORMAT",
               FormatOption(&c.format, {OutputFormat::Text, OutputFormat::Tsv, OutputFormat::Json}, &c.formatGiven),
               "text (the default), tsv or json: how the caches are listed")
        .Value("--to", "DIR", Completion::Folder(), &c.to,
               "copy each cached package to DIR/FOLDER/NAME.EXT under its real name, FOLDER as the game's default "
               "paths choose it by the extension (Maps, Textures, System, ...), in place of the listing")
        .Flag("--force", &c.force, "with --to: replace a file of that name that holds another package")
        .Finally([&c] {
            if (c.to && c.formatGiven) return std::string("--format lists the caches; --to copies them: give one of them");
            if (c.force && !c.to) return std::string("--force goes with --to");
            return std::string();
        });
    return line;
}

namespace {

std::string OptionList() {
    CacheCommand command;
    return CacheCommandLine(command).OptionList();
}

#ifdef _WIN32
constexpr const char* kCaches = "the folder\nthat CachePath of the game's ini names (Cache by default)";
#else
constexpr const char* kCaches = "the folder\nthat CachePath of the game's ini names (Cache by default) and\n"
                                "~/.ut2004/Cache, where the game on Linux keeps what servers sent";
#endif

} // namespace

std::string CacheHelpText() {
    return R"(Usage: lintara-cache [OPTION]...
       lintara-cache [--ut-dir DIR] --to DIR [--force]
       lintara-cache --help | --version

Lists the caches that the game uses: )" + std::string(kCaches) + R"(.
A server sends a player the packages that the player lacks; the game keeps
each as GUID.uxx in a cache, and a line GUID=FILE of the cache's cache.ini
says which package file it stands for. For each cache file: its GUID, the
package file it stands for, its size, and whether a search folder of the game
(the Paths= of its ini) holds that package, and with the same GUID. Lines
whose file is not there and files that no line names are listed too. Nothing
is written.

Options:
)" + OptionList() + R"(
With --to DIR each cache file that a line names is copied to
DIR/FOLDER/NAME.EXT, NAME.EXT being the file its line names and FOLDER where
the game's default paths hold its extension (.ut2 Maps, .utx Textures, .u
System, .uax Sounds, .usx StaticMeshes, .ukx Animations, .umx Music, .uvx
Saves); the folders are made when missing, DIR too when the folder that would
hold it is there (never through a link). DIR may be the game's own folder,
to play the maps there. A copy already there with the same GUID is left as it
is; another file of the name is never replaced without --force. Of two cache
files of one package file the first, which the game loads, is copied, and the
other named. Each copy is written under a temporary name, checked and renamed
when whole; nothing is written through a link, under a name that is no plain
file name or beside one in other letter case, nor into a cache: the caches and
their cache.ini are never changed. One line names each file copied
("Maps/DM-Foo.ut2 from Cache/GUID.uxx") or left as it was; what could not be
copied is one line on standard error, and the others are still copied.

Output, each cache in turn, its lines in the order of cache.ini, then the
files that no line names:
  text  the cache's folder, then a table: GUID, File, Size and InSearchFolders
  tsv   one line an entry: CACHE<TAB>GUID<TAB>FILE<TAB>SIZE<TAB>STATE
        <TAB>SEARCH_FILE<TAB>CACHE_FILE, a field empty where there is
        nothing. STATE is not-held, same-guid, other-guid, guid-unknown (a
        search folder holds the package, but a GUID is missing), no-file (a
        line whose file is not there) or no-line (a file that no line names)
  json  [{"cache": FOLDER, "guid": GUID, "file": FILE, "size": N,
        "file_guid": GUID, "state": STATE, "search_file": FILE, "cache_file":
        FILE}, ...], one entry a line, null where there is nothing
Files are shown relative to the install directory, or whole when they lie
elsewhere; texts are escaped as lintara-check escapes them.

Exit status:
  0  the caches were listed, or every cached package copied (or already there)
  2  wrong usage, no install directory or one that cannot be used, an ini, a
     cache.ini or a folder that cannot be read, or a package not copied
)";
}

} // namespace lintara::cli
