#include "cli/run.h"

#include "cli/display_text.h"
#include "cli/install_dir.h"
#include "cli/options.h"
#include "cli/progress.h"
#include "cli/report.h"

#include "install/game_lookup.h"
#include "install/package_check.h"
#include "install/package_info.h"
#include "install/package_locator.h"
#include "install/ship_list.h"
#include "install/stock_set.h"
#include "platform/file_system.h"
#include "platform/game_places.h"

#include <memory>
#include <new>
#include <set>

namespace lintara::cli {

namespace {

constexpr const char* kProgram = "lintara-check";

int UsageError(const std::string& message, std::ostream& err) {
    err << kProgram << ": " << EscapeForLine(message) << "\n"
        << "Try '" << kProgram << " --help' for more information.\n";
    return kExitCannotCheck;
}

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
PackageReport UncheckedReport(const std::string& path, const std::string& why) {
    PackageReport report;
    report.path = path;
    report.errors.push_back(why);
    return report;
}

// The messages of one package on standard error, after what was printed before them.
void ShowMessages(const std::string& path, const std::vector<std::string>& warnings, const std::vector<std::string>& errors,
                  std::ostream& out, std::ostream& err) {
    if (warnings.empty() && errors.empty()) return;
    out.flush();
    // One write for them all: standard error is unbuffered.
    std::string lines;
    const std::string prefix = std::string(kProgram) + ": " + EscapeForLine(path) + ": ";
    for (const std::string& warning : warnings) lines += prefix + "warning: " + EscapeForLine(warning) + "\n";
    for (const std::string& error : errors) lines += prefix + EscapeForLine(error) + "\n";
    err << lines;
}

// --info: each package's identity, from its header alone; no install directory is needed.
int RunInfo(const std::vector<std::pair<std::string, bool>>& packages, const StockSet& stock, OutputFormat format,
            std::ostream& out, std::ostream& err) {
    bool failed = false;
    if (format == OutputFormat::Json) out << "[\n";
    for (std::size_t i = 0; i < packages.size(); ++i) {
        const auto& [path, named] = packages[i];
        const PackageInfo info = named ? InfoOf(path, stock) : PackageInfo{};
        const std::string error = !named ? "no file matches" : info.outcome.IsPackage() ? "" : Describe(info.outcome);
        failed = failed || !error.empty();
        ShowMessages(path, {}, error.empty() ? std::vector<std::string>{} : std::vector<std::string>{error}, out, err);
        switch (format) {
        case OutputFormat::Text:
            if (error.empty()) out << (i == 0 ? "" : "\n") << FormatInfoText(path, info);
            break;
        case OutputFormat::Tsv:
            if (error.empty()) out << FormatInfoTsv(path, info);
            break;
        case OutputFormat::Json: out << (i == 0 ? "" : ",\n") << FormatInfoJson(path, info, error); break;
        }
    }
    if (format == OutputFormat::Json) out << "\n]\n";
    out.flush();
    if (!out) {
        err << kProgram << ": cannot write the report to standard output\n";
        return kExitCannotCheck;
    }
    return failed ? kExitCannotCheck : kExitNothingMissing;
}

} // namespace

int Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err, bool showProgress) {
    const ParsedArguments parsed = ParseArguments(arguments);
    if (!parsed.error.empty()) return UsageError(parsed.error, err);
    const Options& options = parsed.options;
    if (options.help) {
        out << HelpText() << std::flush;
        return out ? kExitNothingMissing : kExitCannotCheck;
    }
    if (options.version) {
        out << kProgram << " " << LINTARA_VERSION << "\n" << std::flush;
        return out ? kExitNothingMissing : kExitCannotCheck;
    }
    if (options.showUtDir) return ShowInstallDir(options.utDir, out, err);

    // The stock packages: the table that ships with the program, or a clean installation's. Rows
    // are told against them where the output shows or uses it: plain text and tsv do not.
    ListingStore listings; // the folders' listings, kept from one package to the next
    std::string whyNot;
    std::optional<StockSet> stockFrom;
    if (options.stockFrom) {
        stockFrom = StockSet::FromInstallation(listings, *options.stockFrom, &whyNot);
        if (!stockFrom) return UsageError("the stock folder " + *options.stockFrom + " cannot be used: " + whyNot, err);
    }
    const bool tellsStock = options.info || options.customOnly || options.ship || options.asGame ||
                            options.format == OutputFormat::Json || stockFrom;
    const StockSet* stock = stockFrom ? &*stockFrom : tellsStock ? &StockSet::Shipped() : nullptr;
    const std::vector<std::pair<std::string, bool>> packages = PackagesNamed(options.packages);
    if (options.info) return RunInfo(packages, *stock, options.format, out, err);

    const std::optional<std::string> installDir = ResolveInstallDir(options.utDir, listings, &whyNot);
    if (!installDir) {
        if (whyNot == kNoInstallDir) return UsageError(whyNot, err);
        err << kProgram << ": " << whyNot << "\n";
        return kExitCannotCheck;
    }

    // Where the packages are looked for: with --as-game as the game looks, through its ini and
    // its caches' cache.ini; otherwise in the content folders.
    std::unique_ptr<PackageLookup> lookup;
    GameLookup* game = nullptr;
    if (options.asGame) {
        auto gameLookup = std::make_unique<GameLookup>(listings, *installDir, GameUserFolder());
        game = gameLookup.get();
        lookup = std::move(gameLookup);
    } else {
        lookup = std::make_unique<PackageLocator>(listings, *installDir);
    }
    if (!lookup->Revalidate(&whyNot)) {
        err << kProgram << ": " << EscapeForLine(whyNot) << "\n";
        return kExitCannotCheck;
    }
    // A folder that is there but cannot be read would make every package it holds look missing.
    const auto unreadable = UnreadableFolders(*lookup, listings);
    for (const auto& [folder, reason] : unreadable)
        err << kProgram << ": cannot read the folder " << EscapeForLine(folder) << ": " << EscapeForLine(reason) << "\n";
    if (!unreadable.empty()) return kExitCannotCheck;

    ReportStyle style;
    style.missingOnly = options.missingOnly;
    style.customOnly = options.customOnly;
    style.recursive = options.recursive;
    style.identified = options.asGame;
    style.severalPackages = packages.size() > 1;

    bool missing = false;
    bool failed = false;
    bool tablePrinted = false;
    std::set<std::string> shipped;  // the paths listed so far, with --ship
    std::set<std::string> modified; // the modified stock packages named so far
    const CheckOptions check{options.recursive, options.asGame, stock, options.asGame};
    Progress progress(err, showProgress, packages.size(), kProgram, "packages checked");
    if (options.format == OutputFormat::Json) out << "[\n";
    for (std::size_t i = 0; i < packages.size(); ++i) {
        progress.Show(i);
        const std::string& path = packages[i].first;
        PackageReport report;
        try {
            report = packages[i].second ? CheckPackage(path, *lookup, check) : UncheckedReport(path, "no file matches");
        } catch (const std::bad_alloc&) {
            report = UncheckedReport(path, "out of memory while checking");
        }
        progress.Clear();
        failed = failed || !report.errors.empty();
        // A modified stock package is said once a run, whichever package needs it.
        std::vector<std::string> warnings = report.warnings;
        for (const DependencyRow& row : report.rows)
            if (!row.warning.empty() && modified.insert(row.file).second) warnings.push_back(row.warning);
        ShowMessages(path, warnings, report.errors, out, err);

        if (options.ship) {
            const ShipList list = ShipListOf(report, [&](std::string_view extension) { return game->FolderFor(extension); });
            // A package that cannot travel whole is one with something missing.
            missing = missing || !list.problems.empty();
            ShowMessages(path, {}, list.problems, out, err);
            switch (options.format) {
            case OutputFormat::Text:
                if (report.read) out << FormatShipText(list, shipped);
                break;
            case OutputFormat::Tsv:
                if (report.read) out << FormatShipTsv(path, list);
                break;
            case OutputFormat::Json: out << (i == 0 ? "" : ",\n") << FormatShipJson(path, list, report.errors); break;
            }
        } else {
            missing = missing || report.HasMissing();
            switch (options.format) {
            case OutputFormat::Text:
                if (!report.read) break;
                if (tablePrinted) out << '\n';
                out << FormatTextTable(report, style);
                tablePrinted = true;
                break;
            case OutputFormat::Tsv:
                if (report.read) out << FormatTsvLines(report, style);
                break;
            case OutputFormat::Json: out << (i == 0 ? "" : ",\n") << FormatJsonObject(report, style); break;
            }
        }
        if (progress.Enabled()) out.flush(); // before the line is shown again below it
    }
    if (options.format == OutputFormat::Json) out << "\n]\n";
    out.flush();
    if (!out) {
        err << kProgram << ": cannot write the report to standard output\n";
        return kExitCannotCheck;
    }

    if (failed) return kExitCannotCheck;
    return missing ? kExitSomethingMissing : kExitNothingMissing;
}

} // namespace lintara::cli
