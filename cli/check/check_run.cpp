#include "cli/check/check_run.h"

#include "cli/check/check_options.h"
#include "cli/check/check_report.h"
#include "cli/common/display_text.h"
#include "cli/common/file_result_text.h"
#include "cli/common/install_dir.h"
#include "cli/common/program.h"
#include "cli/common/progress.h"

#include "install/game_lookup.h"
#include "install/package_check.h"
#include "install/package_info.h"
#include "install/package_locator.h"
#include "install/ship_list.h"
#include "install/stock_set.h"
#include "platform/code_page.h"
#include "platform/file_system.h"
#include "platform/game_places.h"

#include <memory>
#include <new>
#include <set>

namespace lintara::cli {

namespace {

const Program kProgram("lintara-check");

// The packages, each wildcard argument in its files (on Windows, where no shell expands them):
// each path with whether a file was named; one that matches no file cannot be checked.
std::vector<std::pair<std::string, bool>> PackagesNamed(const std::vector<std::string>& arguments) {
    std::vector<std::pair<std::string, bool>> packages;
    for (const std::string& argument : arguments) {
        const std::vector<std::string> files = FilesNamedBy(argument);
        if (files.empty()) packages.emplace_back(argument, false);
        for (const std::string& file : files) packages.emplace_back(file, true);
    }
    return packages;
}

// The report of a package that could not be checked.
PackageReport UncheckedReport(const std::string& path, CheckIssue::Kind why) {
    PackageReport report;
    report.path = path;
    report.errors.push_back(CheckIssue::Of(why));
    return report;
}

// The messages of one package on standard error, after what was printed before them.
void ShowMessages(const std::string& path, const std::vector<std::string>& warnings, const std::vector<std::string>& errors,
                  std::ostream& out, std::ostream& err) {
    if (warnings.empty() && errors.empty()) return;
    out.flush();
    // One write for them all: standard error is unbuffered.
    std::string lines;
    const std::string prefix = std::string(kProgram.Name()) + ": " + EscapeForLine(path) + ": ";
    for (const std::string& warning : warnings) lines += prefix + "warning: " + EscapeForLine(warning) + "\n";
    for (const std::string& error : errors) lines += prefix + EscapeForLine(error) + "\n";
    err << lines;
}

// --info: each package's identity, from its header alone; no install directory is needed.
ExitStatus RunInfo(const std::vector<std::pair<std::string, bool>>& packages, const StockSet& stock,
                   CheckReport& report, std::ostream& out, std::ostream& err) {
    bool failed = false;
    for (const auto& [path, named] : packages) {
        const PackageInfo info = named ? InfoOf(path, stock) : PackageInfo{};
        const std::string error = !named ? "no file matches" : info.outcome.IsPackage() ? "" : Describe(info.outcome);
        failed = failed || !error.empty();
        if (!error.empty()) ShowMessages(path, {}, {error}, out, err);
        report.AddInfo(path, info, error);
    }
    report.End();
    if (!kProgram.Flushed(out, err)) return kExitCannotRun;
    return failed ? kExitCannotRun : kExitOk;
}

// Where the packages are looked for: with --as-game as the game looks, through its ini and its
// caches' cache.ini; otherwise in the content folders.
std::unique_ptr<PackageLookup> MakeLookup(const Options& options, ListingStore& listings, const std::string& installDir) {
    if (options.asGame) return std::make_unique<GameLookup>(listings, installDir, GameUserFolder());
    return std::make_unique<PackageLocator>(listings, installDir);
}

// The lookup ready for the run's checks, which it answers from this one look at the installation,
// or none after the lines that say why not: what says where to look cannot be read, or a folder it
// searches is there but cannot be read (which would make every package in it look missing).
bool LookupReady(PackageLookup& lookup, ListingStore& listings, std::ostream& err) {
    std::string whyNot;
    if (!lookup.Revalidate(&whyNot)) {
        kProgram.Failed(whyNot, err);
        return false;
    }
    const auto unreadable = UnreadableFolders(lookup, listings);
    for (const auto& [folder, reason] : unreadable) kProgram.Failed("cannot read the folder " + folder + ": " + reason, err);
    return unreadable.empty();
}

// Checks one package, however it fails.
PackageReport Check(const std::pair<std::string, bool>& package, PackageLookup& lookup, const CheckOptions& check) {
    if (!package.second) return UncheckedReport(package.first, CheckIssue::Kind::NoFile);
    try {
        return CheckPackage(package.first, lookup, check);
    } catch (const std::bad_alloc&) {
        return UncheckedReport(package.first, CheckIssue::Kind::OutOfMemory);
    }
}

// --ship --to: the folder the files go to, and what was written there so far in the run.
struct ShipTarget {
    TargetFolder folder;
    std::string installDir;
    ShipLayout layout = ShipLayout::Game;
    bool force = false;
    std::set<std::string> written; // the sources written, each once a run
};

// The folder that --to names, or none after the line that says why: it must be a folder, no link,
// and none of the game's caches, which are never written.
std::optional<ShipTarget> OpenShipTarget(const Options& options, const GameLookup& game, const std::string& installDir,
                                         std::ostream& err) {
    std::optional<TargetFolder> folder = kProgram.OutputFolder(*options.to, game.Search(), err);
    if (!folder) return std::nullopt;
    return ShipTarget{std::move(*folder), installDir, options.uz2 ? ShipLayout::Compressed : ShipLayout::Game,
                      options.force, {}};
}

// Writes the files of a ship list, a package that only the cache holds among them, each once a run;
// a line on `out` names each. Returns whether all of them are there now.
bool ShipTo(ShipTarget& target, const ShipList& list, std::ostream& out, std::ostream& err) {
    std::vector<ShipFile> files = list.files;
    for (const ShipProblem& problem : list.problems)
        if (problem.kind == ShipProblem::Kind::OnlyInCache) files.push_back(problem.cached);
    bool whole = true;
    for (const ShipFile& file : files) {
        if (!target.written.insert(file.source).second) continue;
        const FileResult result = WriteShipFile(target.folder, file, target.layout, target.force);
        const std::string shown = target.layout == ShipLayout::Compressed ? FileNameToUtf8(file.name) + ".uz2"
                                  : file.folder.empty()                   ? FileNameToUtf8(file.name)
                                                                          : file.folder + "/" + FileNameToUtf8(file.name);
        if (result.Succeeded()) {
            out << CopyLine(result, shown, ShownFile(file.source, target.installDir)) << '\n';
        } else {
            kProgram.Failed(FileResultText(result, "--force replaces it"), err);
            whole = false;
        }
    }
    return whole;
}

// --ship: the files that must travel with the package, listed, or written with --to. Returns
// whether the package can travel whole; *failed is set when a file could not be written.
bool Ship(const PackageReport& checked, const GameLookup& game, ShipTarget* target, CheckReport& report, std::ostream& out,
          std::ostream& err, bool* failed) {
    ShipList list = ShipListOf(checked, [&](std::string_view extension) { return game.FolderFor(extension); });
    if (target) {
        if (checked.read && !ShipTo(*target, list, out, err)) *failed = true;
        // A package that only the cache held travels now, under its real name.
        std::erase_if(list.problems, [](const ShipProblem& p) { return p.kind == ShipProblem::Kind::OnlyInCache; });
    }
    std::vector<std::string> problems;
    for (const ShipProblem& problem : list.problems) problems.push_back(ShipProblemText(problem));
    ShowMessages(checked.path, {}, problems, out, err);
    if (!target) report.AddShip(checked, list);
    return list.problems.empty();
}

} // namespace

ExitStatus Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err, bool showProgress) {
    Options options;
    CommandLine commandLine = CheckCommandLine(options);
    if (const auto status = kProgram.Start(commandLine, arguments, HelpText, out, err)) return *status;
    if (options.showUtDir) return ShowInstallDir(options.utDir, out, err);

    // The stock packages: the table that ships with the program, or a clean installation's. Rows
    // are told against them where the output shows or uses it: plain text and tsv do not.
    ListingStore listings; // the folders' listings, taken once in the run
    std::optional<StockSet> stockFrom;
    if (options.stockFrom && !(stockFrom = kProgram.StockFrom(*options.stockFrom, listings, err))) return kExitCannotRun;
    const bool tellsStock = options.info || options.customOnly || options.ship || options.asGame ||
                            options.format == OutputFormat::Json || options.format == OutputFormat::Dot || stockFrom;
    const StockSet* stock = stockFrom ? &*stockFrom : tellsStock ? &StockSet::Shipped() : nullptr;

    ReportStyle style{options.missingOnly, options.customOnly, options.recursive, options.asGame, false};
    const std::vector<std::pair<std::string, bool>> packages = PackagesNamed(options.packages);
    style.severalPackages = packages.size() > 1;
    const std::unique_ptr<CheckReport> report = MakeCheckReport(options.format, style, out);
    if (options.info) return RunInfo(packages, *stock, *report, out, err);

    const std::optional<std::string> installDir = kProgram.InstallDir(options.utDir, listings, true, err);
    if (!installDir) return kExitCannotRun;
    const std::unique_ptr<PackageLookup> lookup = MakeLookup(options, listings, *installDir);
    if (!LookupReady(*lookup, listings, err)) return kExitCannotRun;
    // --ship implies --as-game: the lookup is the game's.
    const auto* game = options.ship ? static_cast<const GameLookup*>(lookup.get()) : nullptr;
    std::optional<ShipTarget> shipTarget;
    if (options.to && !(shipTarget = OpenShipTarget(options, *game, *installDir, err))) return kExitCannotRun;

    bool missing = false, failed = false;
    std::set<std::string> modified; // the modified stock packages named so far
    const CheckOptions check{options.recursive, options.asGame, stock, options.asGame};
    Progress progress(err, showProgress, packages.size(), std::string(kProgram.Name()), "packages checked");
    for (std::size_t i = 0; i < packages.size(); ++i) {
        progress.Show(i);
        const PackageReport checked = Check(packages[i], *lookup, check);
        progress.Clear();
        failed = failed || !checked.errors.empty();
        // A modified stock package is said once a run, whichever package needs it.
        std::vector<std::string> warnings = WarningTexts(checked);
        for (const DependencyRow& row : checked.rows)
            if (row.modified && modified.insert(row.file).second) warnings.push_back(ModifiedStockText(row));
        ShowMessages(checked.path, warnings, ErrorTexts(checked), out, err);

        if (options.ship) {
            // A package that cannot travel whole is one with something missing.
            missing = !Ship(checked, *game, shipTarget ? &*shipTarget : nullptr, *report, out, err, &failed) || missing;
        } else {
            missing = missing || checked.HasMissing();
            report->Add(checked);
        }
        if (progress.Enabled()) out.flush(); // before the line is shown again below it
    }
    report->End();
    if (!kProgram.Flushed(out, err) || failed) return kExitCannotRun;
    return missing ? kExitFound : kExitOk;
}

} // namespace lintara::cli
