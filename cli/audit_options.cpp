#include "cli/audit_options.h"

#include "platform/text.h"

#include <algorithm>
#include <string_view>

namespace lintara::cli {

bool AuditCommand::Shows(FindingKind kind) const {
    return only.empty() || std::find(only.begin(), only.end(), kind) != only.end();
}

ParsedAuditArguments ParseAuditArguments(const std::vector<std::string>& arguments) {
    ParsedAuditArguments parsed;
    AuditCommand& command = parsed.command;
    auto fail = [&parsed](std::string error) {
        if (parsed.error.empty()) parsed.error = std::move(error);
    };

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            command.help = true;
            continue;
        }
        if (argument == "--version") {
            command.version = true;
            continue;
        }
        if (argument.size() < 2 || argument[0] != '-') {
            fail("unexpected argument '" + argument + "': the audit takes options only");
            continue;
        }
        const std::string name = OptionName(argument);
        if (name == "--help" || name == "--version") {
            fail("option '" + name + "' takes no value");
            continue;
        }
        if (name != "--ut-dir" && name != "--stock-from" && name != "--redirect" && name != "--format" && name != "--only") {
            fail("unknown option '" + name + "'");
            continue;
        }
        const std::optional<std::string> given = TakeOptionValue(arguments, i);
        if (!given) {
            fail("option '" + name + "' needs a value");
            continue;
        }
        const std::string& value = *given;
        if (name == "--ut-dir") {
            command.utDir = value;
        } else if (name == "--stock-from") {
            command.stockFrom = value;
        } else if (name == "--redirect") {
            command.redirect = value;
        } else if (name == "--format") {
            if (auto format = FormatNamed(value)) {
                command.format = *format;
            } else {
                fail("unknown format '" + value + "' (use text, tsv or json)");
            }
        } else {
            for (const std::string_view word : Split(value, ",")) {
                const std::optional<FindingKind> kind = FindingKindNamed(Trimmed(word));
                if (!kind) {
                    fail("unknown kind '" + std::string(word) + "' for --only (see --help)");
                } else if (std::find(command.only.begin(), command.only.end(), *kind) == command.only.end()) {
                    command.only.push_back(*kind);
                }
            }
        }
    }

    if (command.help || command.version) {
        parsed.error.clear();
    } else if (parsed.error.empty() && !command.redirect && command.only.size() == 1 &&
               command.only.front() == FindingKind::Redirect) {
        parsed.error = "--only redirect needs --redirect DIR, the folder that the redirect serves";
    }
    return parsed;
}

namespace {

#ifdef _WIN32
constexpr const char* kWhereFound = R"(Without --ut-dir the game's folder is found as lintara-check finds it (see
lintara-check --help), but it is never saved. The game's ini is
System\UT2004.ini of that folder.
)";
#else
constexpr const char* kWhereFound = R"(Without --ut-dir the game's folder is found as lintara-check finds it (see
lintara-check --help), but it is never saved. The game's ini is
~/.ut2004/System/UT2004.ini when it exists, else System/UT2004.ini of that
folder; the caches are its CachePath and ~/.ut2004/Cache.
)";
#endif

} // namespace

std::string AuditHelpText() {
    return R"(Usage: lintara-audit [OPTION]...
       lintara-audit --help | --version

Audits a UT2004 installation as the game loads it: reads every package file
of the search folders that the Paths= lines of the game's ini name, and every
cache file that a cache.ini line names, once each, and reports what is wrong
or can go. Nothing is ever written, deleted or moved.

Options:
  --ut-dir DIR       the game's install directory; without it, found as below
  --stock-from DIR   take the stock packages from a clean installation, not
                     from the table of the retail game with its last patch
  --redirect DIR     also check the folder that the server's HTTP redirect
                     serves
  --format FORMAT    text (the default), tsv or json
  --only KIND,...    report only these kinds (see below)
  -h, --help         print this help and exit
  --version          print the program's name and version and exit

)" + std::string(kWhereFound) + R"(
Kinds, each finding an error, a warning or an info:
  shadowed            a name with one extension in several search folders:
                      the game loads the first in Paths= order; an error when
                      the GUIDs differ, else a warning
  case-duplicate      names in one folder that differ only in letter case
                      (warning): which one the lookup takes
  extension-clash     one name with two extensions, as City.utx beside
                      City.uax (warning): only one is ever loaded
  modified-stock      a stock package whose GUID is not the stock one (error)
  unreadable          a file of a search folder or the cache that is no
                      package, is cut short or is of a later engine
                      generation (error)
  missing-dependency  a package the game loads imports one it cannot find
                      (error): who needs what
  cache               a cache.ini line whose file is gone, or a cached package
                      the search folders hold with another GUID (warning); a
                      cache file that no line names (info)
  server-package      a ServerPackages= line of [Engine.GameEngine] that the
                      game cannot find (error), or one given twice (warning)
  redirect            with --redirect: a custom package that clients may need
                      (of the ServerPackages= entries and of every map, and
                      what they import) that is not there as NAME.EXT.uz2 or
                      NAME.EXT, whose GUID is not the server's, that cannot be
                      read, or whose name differs in letter case (error); a
                      file there that nothing needs (info)
  unused              a custom package that no map, no other package and no
                      line of the game's ini names (info): never removed

Output, the findings by kind in the order above, then by package:
  text  a heading "KIND: N" for each kind found, then for each finding its
        severity, package and files, and below them its explanation; a last
        line counts the errors, warnings and infos
  tsv   one line a finding: KIND<TAB>SEVERITY<TAB>PACKAGE<TAB>EXPLANATION,
        then <TAB>FILE for each of its files, the one the game takes first.
        Files are relative to the install directory, or whole when they lie
        elsewhere (the redirect's). With --only redirect, the fifth field of
        each error is the server's file to compress and upload
  json  [{"kind": KIND, "severity": SEVERITY, "package": PACKAGE, "files":
        [FILE, ...], "explanation": TEXT}, ...], one finding a line
Texts are escaped as lintara-check escapes them.

When standard error is a terminal, the files read are counted there.

Exit status:
  0  no error among the findings reported
  1  at least one error among them
  2  wrong usage, no install directory or one that cannot be used, a folder
     or an ini that cannot be read, or a report that could not be written
)";
}

} // namespace lintara::cli
