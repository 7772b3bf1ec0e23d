#include "cli/install/install_report.h"

#include "cli/common/check_issue_text.h"
#include "cli/common/display_text.h"
#include "cli/common/json_output.h"
#include "install/package_check.h"
#include "install/setup/install_commit.h"
#include "install/setup/install_tree.h"
#include "install/sources/source_limits.h"
#include "platform/code_page.h"
#include "platform/text.h"

#include <algorithm>

namespace lintara::cli {

namespace {

using Decision = PlannedFile::Decision;
using Conflict = PlannedFile::Conflict;
using Refusal = Placement::Refusal;
using Rule = Placement::Rule;

std::string Sources(const Download& download, std::size_t source) {
    std::string shown;
    for (const std::string& name : download.Chain(source)) shown += (shown.empty() ? "" : ": ") + name;
    return shown;
}

std::string EntryOf(const Download& download, std::size_t item) {
    const DownloadItem& entry = download.Items()[item];
    return Sources(download, entry.source) + ": " + entry.entry.path;
}

std::string Bytes(std::uint64_t size) {
    if (size >= (std::uint64_t{1} << 30) && size % (std::uint64_t{1} << 30) == 0)
        return std::to_string(size >> 30) + " GiB";
    if (size >= (std::uint64_t{1} << 20) && size % (std::uint64_t{1} << 20) == 0)
        return std::to_string(size >> 20) + " MiB";
    return std::to_string(size) + " bytes";
}

std::string FailureText(const Download& download, const DownloadFailure& failure) {
    const std::string where = failure.item ? EntryOf(download, *failure.item) : Sources(download, failure.source);
    const SourceLimits& limits = download.Limits();
    switch (failure.kind) {
    case DownloadFailure::Kind::CannotOpen: return where + ": cannot open: " + failure.detail;
    case DownloadFailure::Kind::CannotRead: return where + ": cannot be read: " + failure.detail;
    case DownloadFailure::Kind::Encrypted: return where + ": encrypted: it cannot be read without its password";
    case DownloadFailure::Kind::NoReader: return where + ": " + failure.detail + " cannot be read by this build";
    case DownloadFailure::Kind::EntryTooLarge:
        return where + ": unpacks to more than " + Bytes(limits.entryBytes) + ", the most a file may hold";
    case DownloadFailure::Kind::TotalTooLarge:
        return where + ": the download unpacks to more than " + Bytes(limits.totalBytes);
    case DownloadFailure::Kind::Bomb:
        return where + ": the archive unpacks to more than " + std::to_string(limits.ratio) +
               " times its size: an archive bomb?";
    case DownloadFailure::Kind::TooManyEntries:
        return where + ": more than " + std::to_string(limits.entries) + " entries";
    case DownloadFailure::Kind::Changed: return where + ": it changed while it was read";
    }
    return where;
}

std::string HostileText(const EntryPath& path) {
    switch (path.problem) {
    case EntryPath::Problem::None: return {};
    case EntryPath::Problem::Absolute: return "its path starts at the root of the file system";
    case EntryPath::Problem::Drive: return "its path names a drive or a stream (it holds a colon)";
    case EntryPath::Problem::Climbs: return "its path climbs out of the folder it is unpacked into";
    case EntryPath::Problem::BadName: return "its name could stand for another file: " + path.detail;
    case EntryPath::Problem::Empty: return "it has no name";
    }
    return {};
}

std::string Extension(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

// Why a file goes where it goes.
std::string WhyPlaced(const Placement& placement) {
    std::string why;
    switch (placement.rule) {
    case Rule::None: break;
    case Rule::PackagePath: why = "the game looks for " + Extension(placement.name) + " in " + placement.folder; break;
    case Rule::Localisation: why = "localisation: System"; break;
    case Rule::SystemFile: why = Extension(placement.name) + ": System"; break;
    case Rule::GameFolder:
        why = "kept in the game's folder " + placement.folder.substr(0, placement.folder.find('/'));
        break;
    case Rule::Music: why = "music: Music"; break;
    case Rule::Karma: why = "karma data: KarmaData"; break;
    case Rule::Demo: why = "a demo: Demos"; break;
    case Rule::Help: why = "a readme or picture: Help"; break;
    case Rule::ModFolder:
        why = "a mod for -mod=" + placement.folder.substr(0, placement.folder.find('/')) + ", installed whole";
        break;
    }
    if (placement.inflate) why += ", inflated from its .uz2";
    return why;
}

std::string RefusalText(const Placement& placement, const Download& download) {
    switch (placement.refusal) {
    case Refusal::None: return {};
    case Refusal::InstallerFile: return "the installer's own file: never installed";
    case Refusal::NotInManifest: return "no File= or Copy= line of the installer's Manifest.ini names it";
    case Refusal::GameIni: return "the game's own settings: never installed";
    case Refusal::Executable: return "a program (" + placement.detail + "): never installed";
    case Refusal::CannotPlace:
        return placement.detail.empty() ? "no folder of the game takes it"
                                        : "no folder of the game takes a file of its kind (" + placement.detail + ")";
    case Refusal::NoSearchPath:
        return "no Paths= line of the game's ini looks for " + placement.detail + ": the game would never load it";
    case Refusal::Link: return "a link: links are never made";
    case Refusal::NotAFile: return "not a file";
    case Refusal::TooDeep:
        return "an archive inside archives more than " + std::to_string(download.Limits().depth) + " deep: not opened";
    }
    return {};
}

std::string ConflictText(const PlannedFile& file, const InstallOutcome& outcome) {
    const Download& download = *outcome.download;
    const auto other = [&] {
        return file.clashWith ? EntryOf(download, outcome.files[*file.clashWith].item) : std::string();
    };
    switch (file.conflict) {
    case Conflict::None: return {};
    case Conflict::Clash: return "goes to " + file.target + " as " + other() + " does, with other bytes";
    case Conflict::OtherCase: return "differs only in letter case from " + other() + ", which goes to the same place";
    case Conflict::OtherGuid:
        return "the installation holds " + file.target + " with another GUID (" + file.existingGuid + ", this one " +
               file.content.guid + "): --force replaces it, keeping it as a backup";
    case Conflict::OtherBytes:
        return "the installation holds " + file.target +
               " with other bytes: --force replaces it, keeping it as a backup";
    case Conflict::Stock: return file.target + " is a stock package: it is never replaced";
    case Conflict::ModifiedStock:
        return "a stock package's name with the GUID " + file.content.guid + ", not the stock " + file.stockGuid +
               ": players who have it cannot join servers that have the stock one";
    case Conflict::OtherGame:
        return "a package of version " + std::to_string(file.content.version) +
               (file.content.version < kFirstGameVersion ? ", of another game" : ", of a later engine generation") +
               ": --force installs it";
    case Conflict::NotAPackage:
        return file.content.problem.empty() ? "a package's name, but no package" : "broken: " + file.content.problem;
    case Conflict::Program: return "its bytes are a program's: never installed";
    case Conflict::NotAFile: return "the installation holds a folder, a link or a device at " + file.target;
    case Conflict::Blocked: return file.blockedBy + " in the installation is no folder";
    case Conflict::NoSuchName: return "its name has no place in this system's code page";
    }
    return {};
}

std::string WhyRefused(const PlannedFile& file, const InstallOutcome& outcome) {
    return file.conflict != Conflict::None ? ConflictText(file, outcome)
                                           : RefusalText(file.placement, *outcome.download);
}

std::string_view ActionName(const PlannedFile& file) {
    switch (file.decision) {
    case Decision::Install: return "install";
    case Decision::Replace: return "replace";
    case Decision::Same: return "same";
    case Decision::Refused: return "refused";
    case Decision::Opened: return "opened";
    case Decision::Skipped: return "skipped";
    case Decision::Hostile: return "hostile";
    }
    return {};
}

// The file's line, or none for what needs none (a folder, an archive opened).
std::string Line(const PlannedFile& file, const InstallOutcome& outcome, bool dryRun) {
    const Download& download = *outcome.download;
    const DownloadItem& item = download.Items()[file.item];
    const std::string from = Sources(download, item.source) + ": " + item.entry.path;
    switch (file.decision) {
    case Decision::Install:
        return std::string(dryRun ? "would install " : "installed ") + file.target + " from " + from + " (" +
               WhyPlaced(file.placement) + ")";
    case Decision::Replace: {
        const std::string backup = BackupName(NameOf(file.target), outcome.record.run, file.item);
        return std::string(dryRun ? "would replace " : "replaced ") + file.target + " from " + from + " (" +
               WhyPlaced(file.placement) + "), the file there kept as " + backup;
    }
    case Decision::Same: {
        std::string why = file.clashWith ? "the same as " + EntryOf(download, outcome.files[*file.clashWith].item)
                          : file.content.isPackage && file.content.guid == file.existingGuid
                              ? "a package of the same GUID"
                              : "the same bytes";
        if (!file.broughtBy.empty()) why += "; brought by " + Joined(file.broughtBy, ", ") + " too";
        return "already there: " + file.target + " (" + why + ")";
    }
    case Decision::Refused:
        return "not installed: " + from + ": " + WhyRefused(file, outcome);
    case Decision::Hostile: return "hostile: " + from + ": " + HostileText(item.path);
    case Decision::Opened:
    case Decision::Skipped: return {};
    }
    return {};
}

std::string ShownPackage(const std::string& name) { return AnsiToUtf8(name); }


std::string Hex(std::uint32_t value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text = "0x";
    for (int shift = 28; shift >= 0; shift -= 4) text += kDigits[(value >> shift) & 0xF];
    return text;
}

// What the download's installer files say besides their files: a CRC that differs, each Requires=
// and each ini line (applied, or shown), and the lines that are skipped (registry, shortcuts).
std::vector<std::string> InstallerLines(const InstallOutcome& outcome, bool dryRun) {
    std::vector<std::string> lines;
    const Download& download = *outcome.download;
    for (const InstallerFacts& facts : outcome.installers) {
        const std::string name = Sources(download, facts.source);
        if (!facts.hasManifest) lines.push_back(name + ": no System/Manifest.ini: its files are placed by their kind");
        if (facts.crc && !facts.crc->Matches())
            lines.push_back("warning: " + name + ": its CRC is " + Hex(facts.crc->stored) + ", its bytes give " +
                            Hex(facts.crc->computed) + ": the file may be damaged (installed all the same)");
        for (const ManifestProblem& problem : facts.manifest.problems)
            lines.push_back(name + ": Manifest.ini line " + std::to_string(problem.line) + ": " + problem.what);
        for (const InstallerFacts::Requirement& requirement : facts.requirements)
            lines.push_back((requirement.met ? "requires " : "missing: requires ") + requirement.wanted.product +
                            (requirement.wanted.version.empty() ? "" : " " + requirement.wanted.version) +
                            (requirement.met ? ": there" : ": no install of it is recorded"));
        for (const ManifestOther& other : facts.manifest.others)
            if (other.kind == ManifestOther::Kind::WinRegistry || other.kind == ManifestOther::Kind::Shortcut ||
                other.kind == ManifestOther::Kind::Folder || other.kind == ManifestOther::Kind::Delete ||
                other.kind == ManifestOther::Kind::Backup)
                lines.push_back("skipped: " + name + ": " + other.keyword + "=" + other.value +
                                " (line " + std::to_string(other.line) + ")");
    }
    for (const PlannedIniEdit& edit : outcome.iniEdits) {
        const ManifestIniLine& line = outcome.installers[edit.installer].manifest.iniLines[edit.line];
        const std::string where = edit.path.empty() ? line.file : edit.path;
        if (!edit.problem.empty())
            lines.push_back("ini not edited: " + where + ": " + line.text + ": " + edit.problem);
        else if (outcome.iniApplied)
            lines.push_back(std::string(edit.changed ? "ini edited: " : "ini as asked already: ") + where + ": " +
                            line.text);
        else
            lines.push_back(std::string(dryRun ? "ini (would be edited with --edit-ini): "
                                               : "ini not edited (give --edit-ini): ") +
                            where + ": " + line.text);
    }
    return lines;
}

void WriteText(const InstallOutcome& outcome, bool dryRun, std::ostream& out) {
    std::size_t written = 0;
    for (const PlannedFile& file : outcome.files) {
        if (const std::string line = Line(file, outcome, dryRun); !line.empty()) out << EscapeForLine(line) << '\n';
        if (file.Writes()) ++written;
    }
    for (const std::string& line : InstallerLines(outcome, dryRun)) out << EscapeForLine(line) << '\n';
    for (const std::string& name : outcome.undone)
        out << "undone first: the install " << EscapeForLine(name) << ", which a run that was stopped left half done\n";
    if (outcome.kind == InstallOutcome::Kind::Nothing && !outcome.installedAs.empty()) {
        out << "Everything is there already, as the install " << EscapeForLine(outcome.installedAs)
            << " brought it: nothing to do.\n";
        return;
    }
    if (outcome.kind == InstallOutcome::Kind::Nothing) {
        out << (dryRun ? "Nothing would be installed.\n" : "Nothing was installed: nothing to record.\n");
        return;
    }
    if (outcome.kind != InstallOutcome::Kind::Installed) return;
    const std::string name = EscapeForLine(outcome.record.name);
    const std::string files = std::to_string(written) + (written == 1 ? " file" : " files");
    if (dryRun) {
        out << "Would install " << files << " as " << name << "; nothing was written (--dry-run).\n";
        return;
    }
    if (written == 0)
        out << "Recorded " << name << ", whose files other installs brought already (Lintara/Installs/" << name
            << ".json): they stay until the last of those installs is removed.\n";
    else
        out << "Installed " << files << " as " << name << " (recorded in Lintara/Installs/" << name
            << ".json); lintara-install --remove " << name << " takes them out again.\n";
    for (const auto& [package, missing] : outcome.check.missing) {
        std::vector<std::string> shown;
        for (const std::string& needer : missing.neededBy) shown.push_back(EscapeForLine(needer));
        out << "missing: " << EscapeForLine(ShownPackage(missing.spelled)) << ", which " << Joined(shown, ", ")
            << (shown.size() == 1 ? " needs" : " need") << ": the installation has no file of it\n";
    }
    for (const auto& [file, modified] : outcome.check.modifiedStock)
        out << "warning: " << EscapeForLine(ModifiedStockText(file, modified.guid, modified.stockGuid)) << '\n';
    for (const auto& [package, issue] : outcome.check.unchecked)
        out << "warning: " << EscapeForLine(package) << " could not be checked: " << EscapeForLine(ErrorText(issue))
            << '\n';
    if (!outcome.check.missing.empty())
        out << "Next: install what is missing (lintara-check --ship on the map lists what must travel with it), then "
               "start the game.\n";
    else
        out << "Next: start the game; on a server, lintara-redirect --ut-dir DIR REDIRECT_DIR puts the new packages on "
               "its redirect for clients.\n";
}

void WriteJson(const InstallOutcome& outcome, bool dryRun, std::ostream& out) {
    const Download& download = *outcome.download;
    Json files = Json::array();
    for (const PlannedFile& file : outcome.files) {
        if (file.decision == Decision::Skipped || file.decision == Decision::Opened) continue;
        const DownloadItem& item = download.Items()[file.item];
        std::string why;
        if (file.Writes())
            why = WhyPlaced(file.placement);
        else if (file.decision == Decision::Refused)
            why = WhyRefused(file, outcome);
        else if (file.decision == Decision::Hostile)
            why = HostileText(item.path);
        files.push_back({{"from", JsonText(Sources(download, item.source))},
                         {"entry", JsonText(item.entry.path)},
                         {"to", file.target.empty() ? Json(nullptr) : Json(JsonText(file.target))},
                         {"action", ActionName(file)},
                         {"why", JsonTextOrNull(why)},
                         {"size", file.content.sha256.empty() ? Json(nullptr) : Json(file.content.size)},
                         {"sha256", JsonTextOrNull(file.content.sha256)}});
    }
    Json missing = Json::array();
    for (const auto& [package, one] : outcome.check.missing)
        missing.push_back({{"package", JsonText(ShownPackage(one.spelled))}, {"needed_by", one.neededBy}});
    Json modified = Json::array();
    for (const auto& [file, facts] : outcome.check.modifiedStock)
        modified.push_back({{"file", JsonText(file)},
                            {"guid", facts.guid},
                            {"stock_guid", facts.stockGuid},
                            {"warning", JsonText(ModifiedStockText(file, facts.guid, facts.stockGuid))}});
    Json installer = Json::array();
    for (const std::string& line : InstallerLines(outcome, dryRun)) installer.push_back(JsonText(line));
    Json errors = Json::array();
    for (const std::string& line : BrokenLines(outcome)) errors.push_back(JsonText(line));
    if (!outcome.failure.empty()) errors.push_back(JsonText(outcome.failure));
    const char* result = outcome.kind == InstallOutcome::Kind::Installed ? "installed"
                         : outcome.kind == InstallOutcome::Kind::Nothing ? "nothing"
                         : outcome.kind == InstallOutcome::Kind::Broken  ? "broken"
                                                                         : "failed";
    const Json report = {{"name", outcome.record.name.empty() ? Json(nullptr) : Json(JsonText(outcome.record.name))},
                         {"dry_run", dryRun},
                         {"result", result},
                         {"files", files},
                         {"missing", missing},
                         {"modified_stock", modified},
                         {"installer", installer},
                         {"undone", outcome.undone},
                         {"errors", errors}};
    out << "{";
    bool first = true;
    for (const auto& [key, value] : report.items()) {
        out << (first ? "\n  " : ",\n  ") << OneLine(Json(key)) << ": ";
        first = false;
        if (value.is_array() && !value.empty() && value.front().is_object()) {
            out << "[";
            for (std::size_t i = 0; i < value.size(); ++i) out << (i == 0 ? "\n    " : ",\n    ") << OneLine(value[i]);
            out << "\n  ]";
        } else {
            out << OneLine(value);
        }
    }
    out << "\n}\n";
}

Json RecordJson(const InstallRecord& record) {
    Json files = Json::array();
    for (const InstallRecord::File& file : record.files) {
        Json entry = {{"path", JsonText(file.path)}, {"size", file.size}, {"sha256", file.sha256}};
        if (!file.backup.empty()) entry["backup"] = JsonText(file.backup);
        if (file.shared) entry["shared"] = true;
        files.push_back(std::move(entry));
    }
    Json sources = Json::array();
    for (const std::string& source : record.sources) sources.push_back(JsonText(source));
    return {{"name", JsonText(record.name)},
            {"state", StateName(record.state)},
            {"time", record.time},
            {"sources", sources},
            {"files", files},
            {"folders", record.folders}};
}

std::string StepLine(const RemovalStep& step, bool dryRun) {
    using Kind = RemovalStep::Kind;
    const std::string path = step.path;
    std::string line;
    switch (step.kind) {
    case Kind::Remove: line = (dryRun ? "would remove " : "removed ") + path; break;
    case Kind::Changed: line = "kept: " + path + ": it was changed since it was installed"; break;
    case Kind::Gone: line = "gone already: " + path; break;
    case Kind::StillNeeded: line = "kept: " + path + ": " + Joined(step.neededBy, ", ") + " brought it too"; break;
    case Kind::ReplacedBy: line = "kept: " + path + ": " + Joined(step.neededBy, ", ") + " replaced it since"; break;
    case Kind::DropBackup:
        line = (dryRun ? "would remove " : "removed ") + step.backup + ", the backup that " + step.neededBy.front() +
               " kept of this install's " + path;
        break;
    case Kind::Restore: line = (dryRun ? "would put back " : "put back ") + path + " (the file it had replaced)"; break;
    case Kind::BackupKept:
        line =
            "kept: the file that " + path + " had replaced, as " + step.backup + ", as " + path + " was changed since";
        break;
    }
    if (step.failed) line = "could not do it: " + line + ": " + step.why;
    return line;
}

} // namespace

std::vector<std::string> BrokenLines(const InstallOutcome& outcome) {
    std::vector<std::string> lines;
    if (!outcome.download) return lines;
    for (const DownloadFailure& failure : outcome.download->Failures())
        lines.push_back(FailureText(*outcome.download, failure));
    for (const PlannedFile& file : outcome.files)
        if (file.decision == Decision::Hostile)
            lines.push_back(EntryOf(*outcome.download, file.item) + ": " +
                            HostileText(outcome.download->Items()[file.item].path));
    return lines;
}

bool RequirementMissing(const InstallOutcome& outcome) {
    for (const InstallerFacts& facts : outcome.installers)
        for (const InstallerFacts::Requirement& requirement : facts.requirements)
            if (!requirement.met) return true;
    return false;
}

bool RefusedAny(const InstallOutcome& outcome) {
    return std::any_of(outcome.files.begin(), outcome.files.end(), [](const PlannedFile& file) {
        const Refusal refusal = file.placement.refusal;
        const bool installers = refusal == Refusal::InstallerFile || refusal == Refusal::NotInManifest;
        return file.decision == Decision::Refused && !(installers && file.conflict == Conflict::None);
    });
}

void WriteInstallReport(OutputFormat format, const InstallOutcome& outcome, bool dryRun, const std::string&,
                        std::ostream& out) {
    if (format == OutputFormat::Json)
        WriteJson(outcome, dryRun, out);
    else
        WriteText(outcome, dryRun, out);
}

void WriteInstallList(OutputFormat format, const std::vector<InstallRecord>& records, std::ostream& out) {
    if (format == OutputFormat::Json) {
        JsonArrayWriter array(out);
        for (const InstallRecord& record : records) array.AddOverLines(RecordJson(record));
        array.End();
        return;
    }
    if (records.empty()) out << "No install is recorded.\n";
    for (const InstallRecord& record : records) {
        if (&record != &records.front()) out << '\n';
        out << EscapeForLine(record.name) << "  " << record.time;
        if (record.state != InstallRecord::State::Installed)
            out << "  (interrupted: the next install or --remove undoes it)";
        out << '\n';
        for (const std::string& source : record.sources) out << "  from " << EscapeForLine(source) << '\n';
        for (const InstallRecord::File& file : record.files)
            out << "  " << EscapeForLine(file.path) << (file.shared ? "  (brought by another install too)" : "")
                << '\n';
    }
}

void WriteRemovalReport(OutputFormat format, const RemovalOutcome& outcome, bool dryRun, std::ostream& out) {
    if (format == OutputFormat::Json) {
        Json steps = Json::array();
        for (const RemovalStep& step : outcome.steps) steps.push_back(JsonText(StepLine(step, dryRun)));
        Json folders = Json::array();
        for (const std::string& folder : outcome.folders) folders.push_back(JsonText(folder));
        Json ini = Json::array();
        for (const std::string& edit : outcome.iniUndone) ini.push_back(JsonText(edit));
        out << OneLine({{"name", JsonText(outcome.record.name)},
                        {"dry_run", dryRun},
                        {"steps", steps},
                        {"folders", folders},
                        {"ini_undone", ini}})
            << '\n';
        return;
    }
    for (const std::string& name : outcome.undone)
        out << "undone first: the install " << EscapeForLine(name) << ", which a run that was stopped left half done\n";
    for (const RemovalStep& step : outcome.steps) out << EscapeForLine(StepLine(step, dryRun)) << '\n';
    for (const std::string& folder : outcome.folders)
        out << (dryRun ? "would remove the folder " : "removed the folder ") << EscapeForLine(folder)
            << (dryRun ? ", when empty" : "") << '\n';
    for (const std::string& edit : outcome.iniUndone)
        out << (dryRun ? "would undo the ini edit " : "undid the ini edit ") << EscapeForLine(edit) << '\n';
    out << (dryRun ? "Would remove the install " : "Removed the install ") << EscapeForLine(outcome.record.name)
        << (dryRun ? "; nothing was changed (--dry-run).\n" : ".\n");
}

} // namespace lintara::cli
