#include "cli/cache/cache_run.h"

#include "cli/cache/cache_options.h"
#include "cli/cache/cache_report.h"
#include "cli/common/display_text.h"
#include "cli/common/file_result_text.h"
#include "cli/common/installation.h"
#include "cli/common/program.h"
#include "install/audit/cache_contents.h"
#include "analysis/file_output.h"
#include "platform/code_page.h"

#include <map>
#include <new>

namespace lintara::cli {

namespace {

const Program kProgram("lintara-cache");

// Why a cached file is not copied, as a line.
std::string NoCopyText(const CacheEntry& entry, NoCopy why) {
    const std::string name = AnsiToUtf8(entry.standsFor);
    switch (why) {
    case NoCopy::UnsafeName: return name + ": not copied, as cache.ini names no plain file name";
    case NoCopy::NoFolder: return name + ": not copied, as no default path of the game holds its extension";
    }
    return {};
}

// --to: copies each cached package out of its cache. Returns the exit status.
ExitStatus CopyOut(const CacheCommand& command, const std::vector<CacheEntry>& entries, const GameSearch& search,
                   const std::string& installDir, std::ostream& out, std::ostream& err) {
    const std::optional<TargetFolder> target = kProgram.OutputFolder(*command.to, search, err);
    if (!target) return kExitCannotRun;
    bool failed = false;
    // The cache file copied to each place, by its folder and name lower-cased: of two cache files
    // of one package file the game loads the first, and only that one is copied.
    std::map<std::string, std::string> copied;
    for (const CacheEntry& entry : entries) {
        // A line without its file and a file without its line are passed over: the listing names them.
        if (entry.kind != CacheEntry::Kind::Cached) continue;
        const std::variant<CacheCopy, NoCopy> copy = CopyOf(entry);
        if (const NoCopy* why = std::get_if<NoCopy>(&copy)) {
            kProgram.Failed(NoCopyText(entry, *why), err);
            failed = true;
            continue;
        }
        const CacheCopy& to = std::get<CacheCopy>(copy);
        const std::string shown = to.folder + "/" + FileNameToUtf8(to.name);
        std::string place = to.folder + "/" + entry.standsFor;
        LowerCaseAnsi(place);
        if (const auto [first, isNew] = copied.emplace(place, to.source); !isNew) {
            out << EscapeForLine(shown) << ": "
                << EscapeForLine(ShownFile(to.source, installDir))
                << " stands for it too: not copied, as the game loads "
                << EscapeForLine(ShownFile(first->second, installDir)) << '\n';
            continue;
        }
        OutputRequest request;
        request.input = to.source;
        request.name = to.name;
        request.replace = command.force;
        request.sameGuidIsSame = true;
        const FileResult result = WriteOutputBelow(*target, to.folder, request);
        if (result.Succeeded()) {
            out << CopyLine(result, shown, ShownFile(to.source, installDir)) << '\n';
        } else {
            kProgram.Failed(FileResultText(result, "--force replaces it"), err);
            failed = true;
        }
    }
    if (!kProgram.Flushed(out, err)) return kExitCannotRun;
    return failed ? kExitCannotRun : kExitOk;
}

} // namespace

ExitStatus RunCache(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    CacheCommand command;
    CommandLine commandLine = CacheCommandLine(command);
    if (const auto status = kProgram.Start(commandLine, arguments, CacheHelpText, out, err)) return *status;

    try {
        InstallationRequest request;
        request.utDir = command.utDir;
        const std::unique_ptr<Installation> installation = OpenInstallation(kProgram, request, err);
        if (!installation) return kExitCannotRun;
        const std::vector<CacheEntry> entries = CacheContents(*installation->index);
        if (command.to)
            return CopyOut(command, entries, installation->index->Search(), installation->installDir, out, err);
        WriteCacheReport(command.format, entries, installation->installDir, out);
    } catch (const std::bad_alloc&) {
        return kProgram.Failed("out of memory while reading the caches", err);
    }
    return kProgram.Flushed(out, err) ? kExitOk : kExitCannotRun;
}

} // namespace lintara::cli
