#pragma once

#include "install/listing/listing_store.h"
#include "install/load_problem.h"
#include "install/stock_set.h"

#include <cstddef>
#include <functional>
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
};
inline constexpr std::size_t kFindingKinds = 10;

// "shadowed", "case-duplicate", ..., as the programs name them; empty for a name that is none.
std::string_view FindingKindName(FindingKind kind);
std::optional<FindingKind> FindingKindNamed(std::string_view name);

enum class Severity { Error, Warning, Info };
std::string_view SeverityName(Severity severity);

// The sub-cases of the kinds that have them, as the programs name them.
namespace reason {
inline constexpr std::string_view kSameGuid = "same-guid";   // shadowed: the copies are one build
inline constexpr std::string_view kOtherGuid = "other-guid"; // shadowed, cache: another build
inline constexpr std::string_view kLineWithoutFile = "line-without-file"; // cache
inline constexpr std::string_view kFileWithoutLine = "file-without-line"; // cache
inline constexpr std::string_view kMissing = "missing";       // server-package, redirect
inline constexpr std::string_view kRepeated = "repeated";     // server-package
inline constexpr std::string_view kStale = "stale";           // redirect: another GUID than the server's
inline constexpr std::string_view kUnreadable = "unreadable"; // redirect
inline constexpr std::string_view kCase = "case";             // redirect: its name in other letter case
inline constexpr std::string_view kUnneeded = "unneeded";     // redirect
} // namespace reason

// One finding, as facts: what a report says of it is the report's affair. Files are paths as the
// platform's file functions take them; every other text is UTF-8.
struct Finding {
    FindingKind kind = FindingKind::Shadowed;
    Severity severity = Severity::Warning;
    std::string_view reason;        // the sub-case, one of reason::; empty for a kind without
    std::string package;            // the package it is about, as its file or the line names it
    std::vector<std::string> files; // the file the game takes first, where the kind has one

    // Where two GUIDs are compared (a modified stock package, shadowed copies, a cached package
    // held with another GUID, a stale redirect file): the one found, and the one it should be.
    std::string guid;
    std::string expectedGuid;
    // shadowed: each file's GUID, in the order of the files (empty for one that has none).
    std::vector<std::string> guids;
    // shadowed: the file that the game loads for the name, when it is not the first of the files
    // (one of another extension, earlier in the order of Paths=).
    std::string loaded;
    // missing-dependency: the file that imports the package. redirect (missing): the package file
    // that first needs it, empty for a map or a package that a ServerPackages= line names.
    std::string neededBy;
    std::string neededByPackage;   // missing-dependency: the package that neededBy holds
    bool inServerPackages = false; // redirect (missing): a ServerPackages= line names it
    // unreadable, redirect (unreadable): why the file cannot be loaded.
    LoadProblem problem;
    // redirect: the file that clients ask for (without ".uz2"); cache (other-guid): the file that
    // the cache.ini line names.
    std::string fileName;
    // cache (line-without-file): the line, and the cache file it names when the name is one.
    std::string line;
    std::string cacheFile;
    // cache (file-without-line), unused: the ini whose lines were searched; empty for none.
    std::string ini;
};

struct AuditOptions {
    // The stock packages; every other package is custom. None: every package is custom.
    const StockSet* stock = &StockSet::Shipped();
    // The folder that the server's HTTP redirect serves, when it is to be checked.
    std::optional<std::string> redirect;
    // How many threads read the package files: the lookups stay on the calling thread.
    unsigned threads = 2;
    // Told, on the calling thread, how many of the files to read have been read.
    std::function<void(std::size_t done, std::size_t total)> progress;
};

struct AuditResult {
    // Why nothing could be audited: the game's ini, a cache.ini, a search folder or the redirect
    // folder that cannot be read. Empty when the audit ran.
    std::string error;
    std::vector<Finding> findings; // by kind, then by package and files
    std::size_t filesRead = 0;     // the package files read, each once
};

// Audits the packages of the game under the install directory as the game finds them (its ini's
// search paths and caches, GameLookup), with the user's own game folder beside it (empty for
// none): every package file of the search folders and every file that a cache.ini line names is
// read once, its header and tables, into an index, and each kind of finding is answered from it.
// Nothing is written. A file that cannot be read is a finding, never a stop. Names from the ini,
// a cache.ini or a package are only ever looked up inside the folders that the ini names
// (GameLookup's rules), and the redirect's files only inside the redirect folder.
AuditResult AuditInstallation(ListingStore& store, const std::string& installDir, const std::string& userFolder,
                              const AuditOptions& options);

} // namespace lintara
