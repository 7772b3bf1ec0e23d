#include "cli/run.h"

#include "cli/display_text.h"
#include "cli/install_dir.h"
#include "cli/options.h"
#include "cli/progress.h"
#include "cli/report.h"

#include "install/game_lookup.h"
#include "install/package_check.h"
#include "install/package_locator.h"
#include "platform/file_system.h"
#include "platform/game_places.h"

#include <memory>

#include <new>

namespace lintara::cli {

namespace {

constexpr const char* kProgram = "lintara-check";

int UsageError(const std::string& message, std::ostream& err) {
    err << kProgram << ": " << EscapeForLine(message) << "\n"
        << "Try '" << kProgram << " --help' for more information.\n";
    return kExitCannotCheck;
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
    if (options.showUtDir) return ShowInstallDir(options, out, err);

    std::string whyNot;
    const std::optional<std::string> installDir = ResolveInstallDir(options, &whyNot);
    if (!installDir) {
        if (whyNot == kNoInstallDir) return UsageError(whyNot, err);
        err << kProgram << ": " << whyNot << "\n";
        return kExitCannotCheck;
    }

    // Where the packages are looked for: with --as-game as the game looks, through its ini and
    // its caches' cache.ini; otherwise in the content folders. The folders' listings are kept from
    // one package to the next.
    ListingStore listings;
    std::unique_ptr<PackageLookup> lookup;
    if (options.asGame) {
        lookup = std::make_unique<GameLookup>(listings, *installDir, GameUserFolder());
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

    // The packages, each wildcard argument in its files (on Windows, where no shell expands
    // them); one that matches no file cannot be checked.
    std::vector<std::pair<std::string, bool>> packages; // path, and whether a file was named
    for (const std::string& argument : options.packages) {
        const std::vector<std::string> files = FilesNamedBy(argument);
        if (files.empty()) packages.emplace_back(argument, false);
        for (const std::string& file : files) packages.emplace_back(file, true);
    }

    ReportStyle style;
    style.missingOnly = options.missingOnly;
    style.recursive = options.recursive;
    style.severalPackages = packages.size() > 1;

    bool missing = false;
    bool failed = false;
    bool tablePrinted = false;
    const CheckOptions check{options.recursive, options.asGame};
    Progress progress(err, showProgress, packages.size());
    if (options.format == OutputFormat::Json) out << "[\n";
    for (std::size_t i = 0; i < packages.size(); ++i) {
        progress.Show(i);
        const std::string& path = packages[i].first;
        PackageReport report;
        try {
            report = packages[i].second ? CheckPackage(path, *lookup, check) : PackageReport{path, false, {}, {"no file matches"}, {}};
        } catch (const std::bad_alloc&) {
            report = PackageReport{path, false, {}, {"out of memory while checking"}, {}};
        }
        progress.Clear();
        missing = missing || report.HasMissing();
        if (!report.errors.empty() || !report.warnings.empty()) {
            failed = failed || !report.errors.empty();
            out.flush(); // so that the messages come after what was printed before them
            for (const std::string& warning : report.warnings)
                err << kProgram << ": " << EscapeForLine(path) << ": warning: " << EscapeForLine(warning) << "\n";
            for (const std::string& error : report.errors)
                err << kProgram << ": " << EscapeForLine(path) << ": " << EscapeForLine(error) << "\n";
        }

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
        case OutputFormat::Json:
            out << (i == 0 ? "" : ",\n") << FormatJsonObject(report, style);
            break;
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
