#include "cli/common/finding_text.h"

#include "analysis/package_file.h"
#include "cli/common/load_problem_text.h"
#include "platform/file_name.h"
#include "platform/text.h"

namespace lintara::cli {

namespace {

// The files after the first, shown and joined by ", ".
std::string Others(const std::vector<std::string>& shown) {
    return Joined(std::vector<std::string>(shown.begin() + 1, shown.end()), ", ");
}

// Why the game cannot load a file, as the unreadable finding says it.
std::string CannotLoad(const LoadProblem& problem) {
    return LoadProblemText(problem) +
           (problem.kind == LoadProblem::Kind::LaterGeneration ? ", which the game cannot load" : "");
}


std::string CaseDuplicate(const std::vector<std::string>& shown) {
    return "the lookup takes " + shown[0] + "; " + Others(shown) + ", the same name in other letter case, " +
           (shown.size() > 2 ? "are" : "is") + " never loaded: keep one of them";
}

std::string Shadowed(const Finding& finding, const std::vector<std::string>& shown, const std::string& installDir) {
    std::string text = (finding.loaded.empty() ? "the game loads " + shown[0]
                                               : "the game loads " + ShownFile(finding.loaded, installDir) +
                                                     " for the name, not " + shown[0]) +
                       " (the first in the order of Paths=); " + Others(shown) + (shown.size() > 2 ? " are" : " is") +
                       " never loaded";
    std::vector<std::string> differing;
    for (std::size_t i = 1; i < shown.size(); ++i)
        if (!finding.guids[0].empty() && !finding.guids[i].empty() && finding.guids[i] != finding.guids[0])
            differing.push_back(shown[i]);
    if (differing.empty()) return text + ": the copies never loaded can go";
    // Name the files of another GUID only when they are not all of those never loaded.
    const bool several = differing.size() > 1;
    text += differing.size() == shown.size() - 1 ? std::string(" and ") + (several ? "have" : "has")
                                                 : ", and " + Joined(differing, ", ") + (several ? " have" : " has");
    return text + " another GUID than " + shown[0] + ": keep the one that servers and players use, remove the others";
}

std::string Cache(const Finding& finding, const std::string& installDir) {
    if (finding.reason == FindingReason::LineWithoutFile)
        return "the line " + finding.line +
               (finding.cacheFile.empty() ? " names no file that the cache folder can hold"
                                          : " names the cache file " + finding.cacheFile + ", which is not there") +
               ": the game fetches the package again when a server needs it; the line can go";
    if (finding.reason == FindingReason::FileWithoutLine)
        return "no line of " + (finding.ini.empty() ? std::string("a cache.ini") : ShownFile(finding.ini, installDir)) +
               " names this cache file: the game never loads it; it can be deleted";
    return "the cache holds " + finding.fileName + " with the GUID " + finding.guid + ", " +
           ShownFile(finding.SearchFile(), installDir) + " has " +
           finding.expectedGuid +
           ": the game loads the search folder's by name, so servers that use the cached one may fail with a version "
           "mismatch";
}

// What lintara-redirect does about a redirect finding: writes `writes`, unless the game cannot load
// the server's file, which it then leaves.
std::string RedirectMends(const Finding& finding, const std::string& server, const std::string& writes) {
    if (!finding.serverProblem) return "lintara-redirect writes " + writes;
    return "the game cannot load the server's " + server + " (" + LoadProblemText(*finding.serverProblem) +
           "), which lintara-redirect therefore leaves: replace it with a good copy";
}

std::string Redirect(const Finding& finding, const std::string& installDir) {
    const std::string& client = finding.fileName;
    if (finding.reason == FindingReason::Unneeded)
        return "nothing that clients may download needs " + ShownName(finding.RedirectFile()) +
               ": it can go from the redirect";
    const std::string server = ShownFile(finding.ServerFile(), installDir);
    if (finding.reason == FindingReason::Missing) {
        const std::string why = WhyClientsNeed(finding.neededBy, finding.inServerPackages);
        return "clients need " + client + " (" + why + ") but the redirect holds neither " + client + ".uz2 nor " +
               client + ": " + RedirectMends(finding, server, client + ".uz2 there");
    }
    const std::string there = ShownName(finding.RedirectFile());
    if (finding.reason == FindingReason::Unreadable)
        return there + " cannot be read: " + LoadProblemText(finding.problem) + "; clients cannot load it: " +
               RedirectMends(finding, server, client + ".uz2 again from " + server);
    if (finding.reason == FindingReason::Stale && !finding.GoodUz2Beside().empty())
        return "stale: the redirect's " + there + " has the GUID " + finding.guid + ", the server's " +
               finding.expectedGuid + ", while " + ShownName(finding.GoodUz2Beside()) +
               " beside it holds the server's: clients that download " + there +
               " fail with a version mismatch; remove it";
    if (finding.reason == FindingReason::Stale)
        return "stale: the redirect's " + there + " has the GUID " + finding.guid + ", the server's " +
               finding.expectedGuid +
               ": clients that download it fail with a version mismatch; lintara-redirect writes " + client +
               ".uz2 again from " + server;
    return "clients ask for " + client + (IsCompressedPackagePath(there) ? ".uz2" : "") + " but it is named " + there +
           " there: a web server that tells letter case apart does not find it; " +
           RedirectMends(finding, server, client + ".uz2 beside it");
}

std::string Misplaced(const Finding& finding, const std::string& installDir) {
    const std::string& file = finding.files[0];
    const std::string folder = ContainingFolder(file);
    const std::string where = SameIgnoringAsciiCase(folder, installDir) || folder == "." || folder.empty()
                                  ? "the install directory itself"
                                  : ShownFile(folder, installDir);
    const std::string belongs = finding.Belongs().empty() ? std::string() : ShownFile(finding.Belongs(), installDir);
    std::string text;
    if (IsCompressedPackagePath(file)) {
        text = "a .uz2 is what a redirect serves to clients: the game never loads one from " + where;
        if (!belongs.empty()) text += "; inflate it to " + belongs + " (lintara-uz2 -d) and remove it";
    } else {
        const std::size_t dot = file.rfind('.');
        text = "the game never looks for " + file.substr(dot) + " files in " + where;
        if (!belongs.empty()) text += ": it belongs in " + belongs;
    }
    if (!finding.loaded.empty())
        text += "; the game loads " + ShownFile(finding.loaded, installDir) + " for the name, so keep one of them";
    return text;
}

} // namespace

std::string Explanation(const Finding& finding, const std::string& installDir) {
    std::vector<std::string> shown;
    for (const std::string& file : finding.files) shown.push_back(ShownFile(file, installDir));
    switch (finding.kind) {
    case FindingKind::Shadowed: return Shadowed(finding, shown, installDir);
    case FindingKind::CaseDuplicate: return CaseDuplicate(shown);
    case FindingKind::ExtensionClash:
        return "a package is loaded by its name alone: the game takes " + shown[0] + " and never " + Others(shown) +
               "; rename or remove one of them";
    case FindingKind::ModifiedStock:
        return "its GUID is " + finding.guid + ", the stock file's " + finding.expectedGuid +
               ": players with the stock file cannot join a server that has this one, nor the reverse; put the stock "
               "file back";
    case FindingKind::Unreadable:
        return CannotLoad(finding.problem) + ": the game cannot load it; replace it with a good copy or remove it";
    case FindingKind::MissingDependency: {
        const std::string name = ShownName(finding.neededBy);
        return name + " imports " + finding.package + ", which is in no search folder nor the cache: the game cannot load " +
               finding.neededByPackage + "; install " + finding.package + " or remove " + name;
    }
    case FindingKind::Cache: return Cache(finding, installDir);
    case FindingKind::ServerPackage:
        if (finding.reason == FindingReason::Repeated)
            return "ServerPackages=" + finding.package + " is there more than once: clients are sent it once; remove the repeats";
        return "ServerPackages=" + finding.package +
               " names a package that is in no search folder nor the cache: the server cannot start a match with it; "
               "install it or remove the line";
    case FindingKind::Redirect: return Redirect(finding, installDir);
    case FindingKind::Unused:
        return "no map, no other package and no line of " +
               (finding.ini.empty() ? std::string("the game's ini") : ShownFile(finding.ini, installDir)) +
               " names it: a candidate for clean-up (a mutator may still be listed in its .int or .ucl file)";
    case FindingKind::Misplaced: return Misplaced(finding, installDir);
    }
    return {};
}

std::string WhyClientsNeed(const std::string& neededBy, bool inServerPackages) {
    if (!neededBy.empty()) return "needed by " + ShownName(neededBy);
    return inServerPackages ? "in ServerPackages=" : "a map";
}

} // namespace lintara::cli
