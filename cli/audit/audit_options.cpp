#include "cli/audit/audit_options.h"

#include "platform/text.h"

#include <algorithm>
#include <string_view>

namespace lintara::cli {

bool AuditCommand::Shows(FindingKind kind) const {
    return only.empty() || std::find(only.begin(), only.end(), kind) != only.end();
}

namespace {

// Reads --only's kinds, each once.
std::string TakeKinds(std::vector<FindingKind>& only, const std::string& value) {
    for (const std::string_view word : Split(value, ",")) {
        const std::optional<FindingKind> kind = FindingKindNamed(Trimmed(word));
        if (!kind) return "unknown kind '" + std::string(word) + "' for --only (see --help)";
        if (std::find(only.begin(), only.end(), *kind) == only.end()) only.push_back(*kind);
    }
    return {};
}

// Every kind's name, in the order of the reports.
std::vector<std::string> KindNames() {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < kFindingKinds; ++i) names.emplace_back(FindingKindName(static_cast<FindingKind>(i)));
    return names;
}

} // namespace

CommandLine AuditCommandLine(AuditCommand& c) {
    CommandLine line;
    line.Value("--ut-dir", "DIR", Completion::Folder(), &c.utDir,
               "the game's install directory; without it, found as below")
        .Value("--stock-from", "DIR", Completion::Folder(), &c.stockFrom,
               "take the stock packages from a clean installation, not from the table of the retail game with its "
               "last patch")
        .Value("--redirect", "DIR", Completion::Folder(), &c.redirect,
               "also check the folder that the server's HTTP redirect serves")
        .Value("--format", "FORMAT", FormatOption(&c.format, {OutputFormat::Text, OutputFormat::Tsv, OutputFormat::Json}),
               "text (the default), tsv or json")
        .Value("--only", "KIND,...", Completion::SomeOf(KindNames()),
               [&c](const std::string& value) { return TakeKinds(c.only, value); },
               "report only these kinds (see below)")
        .Finally([&c] {
            if (!c.redirect && c.only.size() == 1 && c.only.front() == FindingKind::Redirect)
                return std::string("--only redirect needs --redirect DIR, the folder that the redirect serves");
            return std::string();
        });
    return line;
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

std::string OptionList() {
    AuditCommand command;
    return AuditCommandLine(command).OptionList();
}

} // namespace

std::string AuditHelpText() {
    return R"(Usage: lintara-audit [OPTION]...
       lintara-audit --help | --version

Audits a UT2004 installation as the game loads it: reads every package file
of the search folders that the Paths= lines of the game's ini name, and every
cache file that a cache.ini line names, once each, and reports what is wrong
or can go. Nothing is ever written, deleted or moved.

Options:
)" + OptionList() + R"(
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
        severity, package and files, and below them its explanation; each
        missing package comes once, the files that need it listed under it;
        a last line counts the errors, warnings and infos
  tsv   one line a finding: KIND<TAB>SEVERITY<TAB>PACKAGE<TAB>EXPLANATION,
        then <TAB>FILE for each of its files, the one the game takes first.
        Files are relative to the install directory, or whole when they lie
        elsewhere (the redirect's). With --only redirect, the fifth field of
        each error is the server's file to compress and upload
  json  [{"kind": KIND, "severity": SEVERITY, "package": PACKAGE, "files":
        [FILE, ...], "explanation": TEXT, "reason": REASON, "guid": GUID,
        "expected_guid": GUID, "needed_by": FILE}, ...], one finding a line.
        REASON tells the case of a kind that has several, else null:
        shadowed same-guid, other-guid; cache line-without-file,
        file-without-line, other-guid; server-package missing, repeated;
        redirect missing, stale, unreadable, case, unneeded. Where two GUIDs
        are compared "guid" is the one found, "expected_guid" the one it
        should be; "needed_by" is the file that imports a missing package
        (or first needs one the redirect lacks); null where there is none
A missing package is named in each format as the first of the files that
import it (as listed) spells it. Texts are escaped as lintara-check escapes
them.

When standard error is a terminal, the files read are counted there.

Exit status:
  0  no error among the findings reported
  1  at least one error among them
  2  wrong usage, no install directory or one that cannot be used, a folder
     or an ini that cannot be read, or a report that could not be written
)";
}

} // namespace lintara::cli
