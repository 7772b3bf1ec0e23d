#include "cli/redirect/redirect_options.h"

namespace lintara::cli {

CommandLine RedirectCommandLine(RedirectCommand& c) {
    CommandLine line;
    line.Value("--ut-dir", "DIR", Completion::Folder(), &c.utDir,
               "the game's install directory; without it, found as lintara-check finds it")
        .Value("--stock-from", "DIR", Completion::Folder(), &c.stockFrom,
               "take the stock packages from a clean installation, not from the table of the retail game with its "
               "last patch")
        .Flag("--dry-run", &c.dryRun, "print what would be written, and write nothing")
        .Operands(&c.folders, "REDIRECT_DIR", Completion::Folder())
        .Finally([&c] {
            if (c.folders.empty()) return std::string("no redirect folder given");
            if (c.folders.size() > 1) return "one redirect folder, not " + std::to_string(c.folders.size());
            return std::string();
        });
    return line;
}

namespace {

std::string OptionList() {
    RedirectCommand command;
    return RedirectCommandLine(command).OptionList();
}

} // namespace

std::string RedirectHelpText() {
    return R"(Usage: lintara-redirect [OPTION]... REDIRECT_DIR
       lintara-redirect --help | --version

Keeps the folder that a game server's HTTP redirect serves whole: audits the
installation as lintara-audit --redirect REDIRECT_DIR does, and for every
custom package that clients may need (the ServerPackages= entries of the
game's ini, every map, and what they import, in turn) that the folder lacks,
holds stale (with another GUID than the server's), holds unreadable, or holds
only under a name in other letter case, writes NAME.EXT.uz2 there, compressed
from the server's file. A stale or unreadable file of that very name is
replaced in one step, so that a client never sees half a file. Files that
nothing needs, and a name in other letter case, are named and never removed
(where the system takes that name for the same file, as Windows does, the
file is named for a rename by hand). A second run writes nothing. The game's
caches are never written: REDIRECT_DIR may be none of them, nor lie in one.

Options:
)" + OptionList() + R"(
Output: one line for each file it writes, with why:
  NAME.EXT.uz2 from SERVER_FILE: WHY
and one line for each file of the folder that it leaves there but names:
  FILE: WHY
With --dry-run each file that a run would write is one line
  would write NAME.EXT.uz2 from SERVER_FILE: WHY
("replaced" there as "it would be replaced"), and nothing is written. Each
file is written under a temporary name in the folder, checked against the
server's file, and renamed when whole; a link is never written through. A
file that cannot be written is one line on standard error, and the others
are still written.

Exit status:
  0  the folder holds what clients may need (or, with --dry-run, would)
  2  wrong usage, no install directory or one that cannot be used, a folder or
     an ini that cannot be read, or a file that could not be written
)";
}

} // namespace lintara::cli
