#include "cli/cache_run.h"

#include "cli/cache_options.h"
#include "cli/cache_report.h"
#include "cli/program.h"
#include "install/cache_contents.h"
#include "install/install_index.h"
#include "platform/game_places.h"

#include <new>

namespace lintara::cli {

namespace {

const Program kProgram("lintara-cache");

} // namespace

int RunCache(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    CacheCommand command;
    CommandLine commandLine = CacheCommandLine(command);
    if (const auto status = kProgram.Start(commandLine, arguments, CacheHelpText, out, err)) return *status;

    // The install directory as the checker finds it, never saved: listing writes nothing.
    ListingStore listings;
    const std::optional<std::string> installDir = kProgram.InstallDir(command.utDir, listings, false, err);
    if (!installDir) return kExitCannotRun;
    std::vector<CacheEntry> entries;
    try {
        InstallIndex index(listings, *installDir, GameUserFolder());
        std::string whyNot;
        if (!index.Read({}, &whyNot)) return kProgram.Failed(whyNot, err);
        entries = CacheContents(index);
    } catch (const std::bad_alloc&) {
        return kProgram.Failed("out of memory while reading the caches", err);
    }
    WriteCacheReport(command.format, entries, *installDir, out);
    return kProgram.Flushed(out, err) ? 0 : kExitCannotRun;
}

} // namespace lintara::cli
