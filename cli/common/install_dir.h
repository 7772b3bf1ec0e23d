#pragma once

#include "cli/common/exit_status.h"
#include "install/listing/listing_store.h"

#include <optional>
#include <ostream>
#include <string>

namespace lintara::cli {

inline constexpr const char* kNoInstallDir = "no install directory: give the game's folder with --ut-dir DIR";

// Why there is no install directory to work on.
struct NoInstallDir {
    bool noSource = false; // none of the sources gave one: a usage error, `line` being kNoInstallDir
    std::string line;      // one line that names it and its source, its paths escaped as in text output
};

// The install directory that the packages are checked against: the one that --ut-dir gives (utDir), or
// else the one that the dialog would load, from the same sources in the same order. The checker's
// folder prompt asks nothing: it is always cancelled. A directory from the game key or the default
// location is saved as the dialog saves it, when `save` and once it has passed the test below.
//
// Empty, with *whyNot, when there is none or when it cannot be used: when its path is empty, or it
// does not exist, is no folder, cannot be read or holds nothing. Its folders are looked at through
// `listings`, whose listings the checks that follow reuse.
std::optional<std::string> ResolveInstallDir(const std::optional<std::string>& utDir, ListingStore& listings,
                                             NoInstallDir* whyNot, bool save = true);

// --show-ut-dir: prints the install directory that ResolveInstallDir gives and the source it came
// from, or, on `err`, why there is none and, when no source gave one, how to set one. It never
// saves. Returns the exit status: kExitOk when one was found that can be used, kExitCannotRun
// otherwise.
ExitStatus ShowInstallDir(const std::optional<std::string>& utDir, std::ostream& out, std::ostream& err);

} // namespace lintara::cli
