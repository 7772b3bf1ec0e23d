#pragma once

#include "install/load_problem.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lintara {

// What an audit of a whole installation finds, in the order the reports list them.
enum class FindingKind {
    Shadowed,          // one package name, one extension, in more than one search folder
    CaseDuplicate,     // files of one search folder whose names differ only in letter case
    ExtensionClash,    // one package name with two extensions in the search folders
    ModifiedStock,     // a stock package the game loads whose GUID is not the stock one
    Unreadable,        // a file of a search folder or the cache that the game cannot load
    MissingDependency, // a package that the game loads imports one it cannot find
    Cache,             // a cache.ini line without its file, a cache file without its line, ...
    ServerPackage,     // a ServerPackages= line that the game cannot find, or one given twice
    Redirect,          // what the redirect folder lacks, holds stale or broken, or holds unneeded
    Unused,            // a custom package that nothing names
    Misplaced,         // a package file below the installation in a folder the game never searches for it
};
inline constexpr std::size_t kFindingKinds = 11;

// "shadowed", "case-duplicate", ..., as the programs name them; empty for a name that is none.
std::string_view FindingKindName(FindingKind kind);
std::optional<FindingKind> FindingKindNamed(std::string_view name);

// Whether package `a` comes before `b` in the order of the reports: without regard to ASCII case,
// in byte order.
bool PackageBefore(std::string_view a, std::string_view b);

enum class Severity { Error, Warning, Info };
std::string_view SeverityName(Severity severity);

// The cases of the kinds that have several.
enum class FindingReason {
    None,            // a kind without cases
    SameGuid,        // shadowed: the copies are one build
    OtherGuid,       // shadowed, cache: another build
    LineWithoutFile, // cache
    FileWithoutLine, // cache
    Missing,         // server-package, redirect
    Repeated,        // server-package
    Stale,           // redirect: another GUID than the server's
    Unreadable,      // redirect
    Case,            // redirect: its name in other letter case
    Unneeded,        // redirect
};

// "same-guid", "other-guid", ..., as the programs name them; empty for None.
std::string_view FindingReasonName(FindingReason reason);

// One finding, as facts: what a report says of it is the report's affair. Files are paths as the
// platform's file functions take them; every other text is UTF-8.
struct Finding {
    FindingKind kind = FindingKind::Shadowed;
    Severity severity = Severity::Warning;
    FindingReason reason = FindingReason::None;
    std::string package; // the package it is about, as its file or the line names it
    // The files it is about: for shadowed, case-duplicate and extension-clash the one that the game
    // takes first, then those it never loads; for the others, the file the finding is about first,
    // and the places that mean more have the accessors below.
    std::vector<std::string> files;

    // Where two GUIDs are compared (a modified stock package, shadowed copies, a cached package
    // held with another GUID, a stale redirect file): the one found, and the one it should be.
    std::string guid;
    std::string expectedGuid;
    // shadowed: each file's GUID, in the order of the files (empty for one that has none).
    std::vector<std::string> guids;
    // shadowed: the file that the game loads for the name, when it is not the first of the files
    // (one of another extension, earlier in the order of Paths=). misplaced: the file that the game
    // loads for the package's name, when it finds one.
    std::string loaded;
    // missing-dependency: the file that imports the package. redirect (missing): the package file
    // that first needs it, empty for a map or a package that a ServerPackages= line names.
    std::string neededBy;
    std::string neededByPackage;   // missing-dependency: the package that neededBy holds
    bool inServerPackages = false; // redirect (missing): a ServerPackages= line names it
    // unreadable, redirect (unreadable): why the file cannot be loaded.
    LoadProblem problem;
    // redirect: why the game cannot load the server's file, which is then never written to the
    // redirect; none when it can.
    std::optional<LoadProblem> serverProblem;
    // redirect: the file that clients ask for (without ".uz2"); cache (other-guid): the file that
    // the cache.ini line names.
    std::string fileName;
    // cache (line-without-file): the line, and the cache file it names when the name is one.
    std::string line;
    std::string cacheFile;
    // cache (file-without-line), unused: the ini whose lines were searched; empty for none.
    std::string ini;

    // cache (other-guid): after the cache file, the search folder's file of the package.
    const std::string& SearchFile() const { return files.at(1); }
    // redirect: the server's file that clients need; the redirect's file that the finding is
    // about (the one there, or for unneeded the one that nothing needs), empty when there is none;
    // for a stale NAME.EXT beside a good NAME.EXT.uz2, that NAME.EXT.uz2, else empty.
    const std::string& ServerFile() const { return files.at(0); }
    std::string RedirectFile() const;
    std::string GoodUz2Beside() const { return files.size() > 2 ? files[2] : std::string(); }
    // misplaced: where the file belongs, as the game loads it (for a .uz2, the package it holds);
    // empty when the game looks for its kind nowhere.
    std::string Belongs() const { return files.size() > 1 ? files[1] : std::string(); }
};

} // namespace lintara
