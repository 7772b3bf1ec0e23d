#pragma once

#include "install/audit/redirect_contents.h"
#include "install/load_problem.h"

#include <optional>
#include <string>
#include <vector>

namespace lintara {

// One file that the redirect folder must get: a server's package compressed under the name that
// clients ask for.
struct RedirectWrite {
    std::string source; // the server's package file
    std::string name;   // the file to write in the redirect folder: NAME.EXT.uz2, as the system names files
    RedirectEntry::State why = RedirectEntry::State::Missing; // how the redirect holds it now
    // A file of exactly that name is there, stale or unreadable: it is replaced in one step, so that
    // a client never sees half a file.
    bool replaces = false;
    // The redirect's file that is there under another name than the one written (a stale NAME.EXT,
    // or the name in other letter case): named, never removed.
    std::string other;
    std::string neededBy;          // the package file that first needs it; empty for a root
    bool inServerPackages = false; // a root that a ServerPackages= line names (else a map)
    // Why the game cannot load the server's file: then nothing is written, and the file is named.
    std::optional<LoadProblem> sourceProblem;
};

// What a run of lintara-redirect does: the files it writes (or names, when the game cannot load the
// server's file) and those it names.
struct RedirectPlan {
    std::vector<RedirectWrite> writes;
    std::vector<std::string> unneeded; // the redirect's files that nothing needs: named, never removed
};

// The plan for what the redirect holds: a write for each package that it does not serve as it
// should.
RedirectPlan PlanRedirect(const RedirectContents& contents);

} // namespace lintara
