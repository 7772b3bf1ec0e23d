/*
 * Opens an installation in a fixed order: the install directory, then the index over the
 * installation's shared listings, the cache check for a redirect that is written, the stock set,
 * the full index read, and last the redirect folder. Each step that fails has the Program write
 * one line on `err`, and the function returns null, dropping the partly built installation.
 */
#include "cli/common/installation.h"

#include "install/game_lookup.h"
#include "platform/code_page.h"
#include "platform/game_places.h"

namespace lintara::cli {

namespace {

// Why the index could not be read, as one line.
std::string IndexFailureText(const IndexFailure& failure) {
    // The search kind's reason stands alone; a folder failure also names the folder, its name
    // converted from the system's bytes to UTF-8.
    switch (failure.kind) {
    case IndexFailure::Kind::Search: return failure.why;
    case IndexFailure::Kind::Folder:
        return "cannot read the folder " + FileNameToUtf8(failure.folder) + ": " + failure.why;
    }
    // Reached only for a kind outside the cases above, which gives empty text.
    return {};
}

// Why the redirect folder cannot be checked; empty when it can.
std::string RedirectProblem(ListingStore& listings, const std::string& redirect) {
    // The folder is probed before it is opened, so each way it can fail gets its own wording; a
    // folder that exists but holds nothing still passes.
    const FolderState state = listings.Probe(redirect);
    const std::string named = "the redirect folder " + FileNameToUtf8(redirect);
    switch (state.kind) {
    case FolderState::Kind::Folder:
    case FolderState::Kind::EmptyFolder: return {};
    case FolderState::Kind::Absent: return named + " does not exist";
    case FolderState::Kind::NotAFolder: return named + " is not a folder";
    case FolderState::Kind::Unreadable: return "cannot read " + named + ": " + state.reason;
    }
    return {};
}

} // namespace

std::unique_ptr<Installation> OpenInstallation(const Program& program, const InstallationRequest& request,
                                               std::ostream& err) {
    auto installation = std::make_unique<Installation>();
    // `save` is false, so a directory found from the game key or the default location is never
    // saved here; InstallDir has already said why on `err` when it gives none.
    const std::optional<std::string> installDir = program.InstallDir(request.utDir, installation->listings, false, err);
    if (!installDir) return nullptr;
    installation->installDir = *installDir;
    InstallIndex& index = installation->index.emplace(installation->listings, *installDir, GameUserFolder());
    // A folder that is written is refused as a cache first; an ini that cannot be read is told below.
    if (request.redirect && request.redirectIsWritten && index.ReadSearch(nullptr) &&
        IsInACache(*request.redirect, index.Search())) {
        program.UsageError(*request.redirect + " is a cache: caches are never written", err);
        return nullptr;
    }
    // The assignment stores the stock set in the installation, and the test fails when it is
    // empty; StockFrom has already written the usage error.
    if (request.stockFrom &&
        !(installation->stockFrom = program.StockFrom(*request.stockFrom, installation->listings, err)))
        return nullptr;
    IndexFailure failure;
    // This full read, across request.threads threads and with progress calls, is where an ini,
    // cache.ini or search folder that cannot be read is reported through `failure`.
    if (!index.Read({request.threads, request.progress}, &failure)) {
        program.Failed(IndexFailureText(failure), err);
        return nullptr;
    }
    if (!request.redirect) return installation;
    if (const std::string problem = RedirectProblem(installation->listings, *request.redirect); !problem.empty()) {
        program.Failed(problem, err);
        return nullptr;
    }
    installation->redirect = installation->listings.Open(*request.redirect);
    // Open can still fail after Probe accepted the folder, so its result is checked on its own.
    if (!installation->redirect) {
        program.Failed("cannot list the redirect folder " + FileNameToUtf8(*request.redirect), err);
        return nullptr;
    }
    return installation;
}

} // namespace lintara::cli
