/*
 * Runs one install of a download into the installation: it takes the folder lock, rolls back
 * installs left unfinished, then surveys and plans the download's files. It then decides each file
 * against what is there and commits the result together with its ini edits. The install record
 * drives recovery: it is written in Staging before anything is staged and rewritten in Committing
 * before the ini files are written and the commit runs. The failures handled here remove it after
 * RollBack, and a later run's Hold rolls back any record still not Installed. A dry run opens the
 * tree without the lock and returns before any record or ini file is written.
 */
#include "install/setup/installing.h"

#include "install/game_lookup.h"
#include "install/setup/ini_edit.h"
#include "install/setup/ini_files.h"
#include "install/setup/install_commit.h"
#include "install/setup/install_records.h"
#include "install/setup/install_tree.h"
#include "install/setup/staging.h"
#include "platform/code_page.h"
#include "platform/file_error.h"
#include "platform/file_system.h"
#include "platform/folder_lock.h"

#include <algorithm>
#include <new>
#include <random>

namespace lintara {

namespace {

using Decision = PlannedFile::Decision;

std::string NewRunName() {
    std::random_device random;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string name;
    // Each character takes four bits from random_device, so a name carries 48 random bits. It goes
    // into the staged and backup names of the run's files.
    for (int i = 0; i < 12; ++i) name += kHex[random() & 0xF];
    return name;
}

// The installation held by this run alone, with the installs that killed runs left half done undone.
struct Held {
    // Declared before tree, so it is destroyed after it: the lock outlives every folder the tree
    // holds open.
    std::optional<FolderLock> lock;
    std::optional<InstallTree> tree;
};

bool Hold(const std::string& installDir, Held& held, std::vector<std::string>* undone,
          std::vector<std::string>* problems, bool* busy, std::string* whyNot) {
    // The lock is taken before the tree is opened or any record is read.
    held.lock = FolderLock::Take(installDir, busy, whyNot);
    if (!held.lock) return false;
    held.tree = InstallTree::Open(installDir, whyNot);
    if (!held.tree) return false;
    InstallRecords records(*held.tree);
    for (const InstallRecord& record : records.ReadAll().records) {
        // Every record not Installed was left by a run that stopped. Each is rolled back and its
        // record removed; a removal that fails only adds a problem, and the name is still listed
        // as undone.
        if (record.state == InstallRecord::State::Installed) continue;
        RollBack(*held.tree, record, problems);
        std::string why;
        if (!records.Remove(record.name, &why) && problems)
            problems->push_back(InstallRecords::PathOf(record.name) + ": " + why);
        if (undone) undone->push_back(record.name);
    }
    return true;
}

std::string From(const Download& download, const DownloadItem& item) {
    std::string from;
    // Example: a chain of "pack.zip" and "inner.umod" with entry "Maps/DM-X.ut2" gives "pack.zip:
    // inner.umod: Maps/DM-X.ut2".
    for (const std::string& source : download.Chain(item.source)) from += source + ": ";
    return from + item.entry.path;
}

// The record's files for the plan: those written, then those there already that other installs brought.
std::vector<InstallRecord::File> RecordFiles(const Download& download, const std::vector<PlannedFile>& files,
                                             const std::string& run) {
    std::vector<InstallRecord::File> recorded;
    for (const PlannedFile& file : files) {
        // A Same file that another install brought is recorded as shared, which ties this install
        // to it. Other Same files, and files that are not written, are left out.
        const bool shared = file.decision == Decision::Same && !file.broughtBy.empty();
        if (!file.Writes() && !shared) continue;
        InstallRecord::File entry;
        entry.path = file.target;
        entry.size = file.content.size;
        entry.sha256 = file.content.sha256;
        entry.from = From(download, download.Items()[file.item]);
        entry.shared = shared;
        // Shared files get no staged name, and only Replace files get a backup name.
        if (!shared) entry.staged = StagedName(NameOf(file.target), run, file.item);
        if (file.decision == Decision::Replace) entry.backup = BackupName(NameOf(file.target), run, file.item);
        recorded.push_back(std::move(entry));
    }
    return recorded;
}

// Removes the staged files that the decisions left out, and the folders made that hold nothing
// now; the record keeps the others.
void Tidy(InstallTree& tree, const std::vector<PlannedFile>& files, const std::string& run, InstallRecord& record,
          std::vector<std::string>* problems) {
    for (const PlannedFile& file : files) {
        // A file that was read but is no longer written has its staged copy removed. A folder that
        // cannot be opened is passed over without a problem.
        if (!file.content.read || file.Writes()) continue;
        const TargetFolder* folder = tree.Folder(ParentOf(file.target), false, nullptr, nullptr);
        std::string why;
        if (folder && !folder->Remove(Utf8ToFileName(StagedName(NameOf(file.target), run, file.item)), &why))
            problems->push_back(tree.PathOf(file.target) + ": " + why);
    }
    std::vector<std::string> kept;
    // The list is walked from last to first, so folders made deeper are tried before their
    // parents. Those still holding something are put back in their original order.
    for (auto folder = record.folders.rbegin(); folder != record.folders.rend(); ++folder)
        if (tree.RemoveFolder(*folder, nullptr) != TargetFolder::FolderRemoval::Removed)
            kept.insert(kept.begin(), *folder);
    record.folders = std::move(kept);
}

// The install that brought every file of the record already, when the record writes nothing: the
// same download installed a second time. Empty when there is none.
std::string InstalledBefore(const InstallRecord& record, const std::vector<InstallRecord>& existing) {
    // A record with any file that is not shared writes something, so it is no repeat.
    for (const InstallRecord::File& file : record.files)
        if (!file.shared) return {};
    for (const InstallRecord& other : existing) {
        const bool all = std::all_of(record.files.begin(), record.files.end(), [&](const InstallRecord::File& file) {
            return std::any_of(other.files.begin(), other.files.end(), [&](const InstallRecord::File& theirs) {
                return FoldedPath(theirs.path) == FoldedPath(file.path);
            });
        });
        // Besides holding every one of this record's paths, the other install must list the same
        // sources in the same order.
        if (all && other.sources == record.sources) return other.name;
    }
    return {};
}

bool HasHostile(const std::vector<PlannedFile>& files) {
    for (const PlannedFile& file : files)
        if (file.decision == Decision::Hostile) return true;
    return false;
}

bool AnyInstall(const std::vector<PlannedFile>& files) {
    for (const PlannedFile& file : files)
        if (file.decision == Decision::Install) return true;
    return false;
}


bool SameText(std::string_view a, std::string_view b) {
    return FoldedPath(std::string(a)) == FoldedPath(std::string(b));
}

// The products that the game's own installer recorded in System/Manifest.ini; none when there is
// no such file, or it cannot be read, or it is larger than any the game writes.
std::vector<std::string> GameRecordedProducts(InstallTree& tree) {
    // A larger file gives no products, which keeps the read bounded.
    constexpr std::uint64_t kLargest = 16 * 1024 * 1024;
    std::size_t missing = 0;
    std::string blocked;
    const std::string system = tree.Spell("System", &missing, &blocked);
    if (missing > 0) return {};
    // Find gives "Manifest.ini" as the folder spells it, and only a plain file is opened.
    const InstallTree::Entry entry = tree.Find(system, "Manifest.ini");
    const TargetFolder* folder = entry.kind == InstallTree::Kind::File ? tree.Folder(system, false, nullptr, nullptr)
                                                                       : nullptr;
    std::optional<ReadOnlyFile> file = folder ? folder->OpenFile(Utf8ToFileName(entry.name), nullptr) : std::nullopt;
    if (!file || file->Size() > kLargest) return {};
    try {
        std::string bytes(static_cast<std::size_t>(file->Size()), '\0');
        // Read may return fewer bytes than Size gave, so the text is cut to what was read. A
        // FileError gives no products, just as a missing file does.
        bytes.resize(file->Read(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()));
        return ProductsOfGameRecord(bytes);
    } catch (const FileError&) {
        return {};
    }
}

// The installer files of the download, with their manifests, CRCs and requirements.
std::vector<InstallerFacts> InstallersOf(const Download& download, const std::vector<InstallRecord>& existing,
                                         InstallTree& tree) {
    std::vector<InstallerFacts> installers;
    for (std::size_t index = 0; index < download.Sources().size(); ++index) {
        const DownloadSource& source = download.Sources()[index];
        // Only installer sources that are files count. Their index in Sources is kept so the facts
        // can be tied back to them.
        if (source.kind != SourceKind::Installer || source.folder) continue;
        InstallerFacts facts;
        facts.source = index;
        facts.crc = source.crc;
        facts.hasManifest = source.manifest.has_value();
        if (source.manifest) facts.manifest = ParseManifest(*source.manifest);
        installers.push_back(std::move(facts));
    }
    // The game's record is read at most once, and not at all when no installer states a
    // requirement.
    std::optional<std::vector<std::string>> gameRecorded; // read at the first requirement
    for (InstallerFacts& facts : installers)
        for (const ManifestRequirement& wanted : facts.manifest.requirements) {
            // A requirement is met by UT2004 itself, a product in the game's record, an Installed
            // record of that name, or another installer of this download with that Product=. All
            // of these compare without regard to ASCII letter case.
            bool met = SameText(wanted.product, "UT2004");
            if (!gameRecorded) gameRecorded = GameRecordedProducts(tree);
            for (const std::string& product : *gameRecorded) met = met || SameText(product, wanted.product);
            for (const InstallRecord& record : existing)
                met = met || (record.state == InstallRecord::State::Installed && SameText(record.name, wanted.product));
            for (const InstallerFacts& other : installers)
                met = met || (&other != &facts && SameText(other.manifest.product, wanted.product));
            facts.requirements.push_back({wanted, met});
        }
    return installers;
}

// The name an install is recorded under: the first installer's Product=, else the first source's name.
std::string NameFor(const Download& download, const std::vector<InstallerFacts>& installers) {
    for (const InstallerFacts& facts : installers)
        if (!facts.manifest.product.empty()) return facts.manifest.product;
    // Needs at least one source, since front() is called when no installer names a product.
    return download.Sources().front().stem;
}

// The ini file that an installer's line is about: the game's own ini (the one it reads) for
// UT2004.ini, else the file of that name in System. Empty, with *whyNot, for a path that leaves System.
std::string IniPathFor(const ManifestIniLine& line, const std::string& installDir, const std::string& gameIni,
                       std::string* whyNot) {
    const EntryPath path = ParseEntryPath(line.iniPath);
    // Paths that fail EntryPath::Safe, and empty ones, are refused with the line's file named in
    // *whyNot; the edit then keeps an empty path.
    if (!path.Safe() || path.parts.empty()) {
        *whyNot = line.file + ": not a file of System";
        return {};
    }
    // Example: a line naming "ut2004.ini" alone goes to the ini the game search found.
    // "Sub/UT2004.ini", or any line when no game ini is known, goes below System by its joined
    // path.
    if (path.parts.size() == 1 && SameText(path.parts.front(), "UT2004.ini") && !gameIni.empty()) return gameIni;
    return installDir + "/System/" + path.Joined();
}

std::vector<PlannedIniEdit> PlanIniEdits(const std::vector<InstallerFacts>& installers, const std::string& installDir,
                                         const std::string& gameIni) {
    std::vector<PlannedIniEdit> edits;
    // One planned edit is made per ini line, installer by installer, so edits later apply in
    // manifest order. Edits refused by IniPathFor keep their problem.
    for (std::size_t i = 0; i < installers.size(); ++i)
        for (std::size_t line = 0; line < installers[i].manifest.iniLines.size(); ++line) {
            PlannedIniEdit edit;
            edit.installer = i;
            edit.line = line;
            edit.path = IniPathFor(installers[i].manifest.iniLines[line], installDir, gameIni, &edit.problem);
            edits.push_back(std::move(edit));
        }
    return edits;
}

// One ini file as it was, and as the edits leave it.
struct IniChange {
    std::string path;
    std::optional<std::string> before;
    std::optional<std::string> after;
};

// Applies the ini edits in memory, in order: each edit that changes its file is recorded with its
// inverse. An edit that cannot be applied is left out, with its problem. False, with *whyNot, when
// an ini cannot be read.
bool PrepareIniEdits(InstallOutcome& outcome, std::vector<IniChange>* changes, std::string* whyNot) {
    for (PlannedIniEdit& planned : outcome.iniEdits) {
        // Edits whose path was refused are passed over.
        if (planned.path.empty()) continue;
        const ManifestIniLine& line = outcome.installers[planned.installer].manifest.iniLines[planned.line];
        auto change = std::find_if(changes->begin(), changes->end(),
                                   [&](const IniChange& c) { return c.path == planned.path; });
        // Each ini file is read once. Later edits of the same file build on the bytes that earlier
        // edits left in after.
        if (change == changes->end()) {
            IniChange read{planned.path, {}, {}};
            // A read failure stops all ini editing, and nothing has been written at that point.
            if (!ReadIniFile(planned.path, &read.before, whyNot)) return false;
            read.after = read.before;
            changes->push_back(std::move(read));
            change = changes->end() - 1;
        }
        std::string why;
        std::optional<IniEditOutcome> done = ApplyIniEdit(change->after, line.edit, &why);
        if (!done) {
            planned.problem = why;
            continue;
        }
        // An edit that changes nothing, or has no inverse, is not recorded and leaves after as it
        // was. So every recorded edit carries the text of its inverse.
        if (!done->changed || !done->inverse) continue;
        change->after = std::move(done->bytes);
        planned.changed = true;
        outcome.record.iniEdits.push_back(
            {planned.path, line.text, IniEditText(line.edit), IniEditText(*done->inverse)});
    }
    return true;
}

// Writes the ini files as the edits leave them; a failure puts back those written: false, with *whyNot.
bool WriteIniChanges(const std::vector<IniChange>& changes, std::vector<std::string>* problems, std::string* whyNot) {
    for (std::size_t i = 0; i < changes.size(); ++i) {
        // Files the edits leave unchanged are not written.
        if (changes[i].after == changes[i].before || WriteIniFile(changes[i].path, changes[i].after, whyNot)) continue;
        *whyNot = changes[i].path + ": " + *whyNot;
        // Earlier files are put back from before. A restore that fails is only added to problems,
        // and *whyNot keeps the first failure.
        for (std::size_t k = 0; k < i; ++k) {
            std::string why;
            if (changes[k].after != changes[k].before && !WriteIniFile(changes[k].path, changes[k].before, &why))
                problems->push_back(changes[k].path + ": " + why);
        }
        return false;
    }
    return true;
}

} // namespace

bool UndoInterrupted(const std::string& installDir, std::vector<std::string>* undone,
                     std::vector<std::string>* problems, std::string* whyNot) {
    Held held;
    bool busy = false;
    // The lock and tree are let go when held leaves scope, after the leftovers are rolled back.
    return Hold(installDir, held, undone, problems, &busy, whyNot);
}

InstallOutcome InstallDownload(ListingStore& listings, const std::string& installDir, const std::string& userFolder,
                               const StockSet& stock, const InstallRequest& request) {
    InstallOutcome outcome;
    const auto failed = [&](InstallOutcome::Kind kind, std::string why) {
        outcome.kind = kind;
        outcome.failure = std::move(why);
        // The outcome is moved out, so each return through this lambda hands back the outcome with
        // its kind and failure set.
        return std::move(outcome);
    };
    outcome.download = std::make_unique<Download>(request.limits);
    Download& download = *outcome.download;
    for (const std::string& source : request.sources) download.Add(source);

    // The installation cannot be its own download, nor lie in one.
    for (const std::string& source : request.sources)
        if (KindOfPath(source).kind == PathKind::Kind::Folder &&
            (IsSameOrBelow(source, installDir) || IsSameOrBelow(installDir, source)))
            return failed(InstallOutcome::Kind::Failed, source +
                                                            ": a folder of the installation, or one that holds it, "
                                                            "cannot be installed into it");

    Held held;
    std::string why;
    // A dry run takes no lock and rolls nothing back; it only opens the tree.
    if (request.dryRun) {
        held.tree = InstallTree::Open(installDir, &why);
    } else if (bool busy = false; !Hold(installDir, held, &outcome.undone, &outcome.problems, &busy, &why)) {
        // busy separates a lock held by another run from other failures.
        return failed(busy ? InstallOutcome::Kind::Busy : InstallOutcome::Kind::Failed, why);
    }
    // Only a dry run reaches this line without a tree.
    if (!held.tree) return failed(InstallOutcome::Kind::Failed, installDir + ": " + why);
    InstallTree& tree = *held.tree;
    InstallRecords records(tree);
    // Unreadable records are ignored here; only parsed ones take part in naming, requirements and
    // decisions.
    const std::vector<InstallRecord> existing = records.ReadAll().records;

    const std::optional<GameSearch> search = LoadGameSearch(listings, installDir, userFolder, &why);
    if (!search) return failed(InstallOutcome::Kind::Failed, why);
    const GameLayout layout = GameLayout::FromSearch(*search);

    InstallRecord& record = outcome.record;
    record.run = NewRunName();
    record.time = RecordTimeNow();
    record.sources = request.sources;
    // The record stays in Staging until the files are staged and decided, and becomes Committing
    // just before the ini files and the commit.
    record.state = InstallRecord::State::Staging;
    bool staged = false;
    try {
        download.Survey();
        // Any survey failure makes the outcome Broken with no reason text; the failures stay in
        // the download.
        if (!download.Failures().empty()) return failed(InstallOutcome::Kind::Broken, {});
        outcome.files = PlanFiles(download, layout);
        if (HasHostile(outcome.files)) return failed(InstallOutcome::Kind::Broken, {});
        MatchInstallation(outcome.files, tree, &outcome.newFolders);
        outcome.installers = InstallersOf(download, existing, tree);
        outcome.iniEdits = PlanIniEdits(outcome.installers, installDir, search->iniPath);
        // The name is made free against the records read earlier, without regard to ASCII letter
        // case.
        record.name = InstallRecords::FreeName(NameFor(download, outcome.installers), existing);
        // A first file list, taken from the plan, is built so the Staging record names the files
        // before any is staged; it is rebuilt after the decisions.
        record.files = RecordFiles(download, outcome.files, record.run);
        record.folders = outcome.newFolders;

        // Dry runs pass no run name to ReadContent.
        const std::string run = request.dryRun ? std::string() : record.run;
        // No record is written, and nothing staged, when no file is to be installed.
        staged = !request.dryRun && AnyInstall(outcome.files);
        // The Staging record goes out before the first staged file, so a run that stops midway
        // leaves a record for Hold to roll back.
        if (staged && !records.Write(record, &why)) {
            staged = false;
            records.Remove(record.name, nullptr); // and the records' folders, when this made them
            return failed(InstallOutcome::Kind::Failed, why);
        }
        std::vector<std::string> made;
        if (!ReadContent(download, outcome.files, tree, staged ? run : std::string(), &made, &why)) {
            // The outcome is Broken when the download reported failures while reading, and Failed
            // otherwise.
            if (staged) RollBack(tree, record, &outcome.problems), records.Remove(record.name, nullptr);
            return failed(download.Failures().empty() ? InstallOutcome::Kind::Failed : InstallOutcome::Kind::Broken,
                          why);
        }
        DecideByContent(outcome.files, tree, stock, existing, request.force);
        // Tidy also drops from record.folders the folders it removed, before the file list is
        // rebuilt.
        if (staged) Tidy(tree, outcome.files, record.run, record, &outcome.problems);
        record.files = RecordFiles(download, outcome.files, record.run);
        // A dry run staged nothing, so its record lists no staged names.
        for (InstallRecord::File& file : record.files)
            if (request.dryRun) file.staged.clear();
        outcome.installedAs = InstalledBefore(record, existing);
        // Nothing is installed when no file would be written or shared. The same holds when every
        // file is shared with an install of the same sources; that install's name is then in
        // installedAs.
        if (record.files.empty() || !outcome.installedAs.empty()) {
            if (staged) RollBack(tree, record, &outcome.problems), records.Remove(record.name, nullptr);
            outcome.kind = InstallOutcome::Kind::Nothing;
            return outcome;
        }
        outcome.kind = InstallOutcome::Kind::Installed;
        // A dry run returns here with the plan and the record as it would be written.
        if (request.dryRun) return outcome;

        std::vector<IniChange> iniChanges;
        // Ini edits are worked out in memory before the Committing record is written, so that
        // record lists them with their inverses.
        if (request.editIni && !PrepareIniEdits(outcome, &iniChanges, &why)) {
            RollBack(tree, record, &outcome.problems);
            records.Remove(record.name, nullptr);
            return failed(InstallOutcome::Kind::Failed, why);
        }
        record.state = InstallRecord::State::Committing;
        if (!records.Write(record, &why)) {
            // No ini file has been written yet, so the record handed to RollBack lists no ini
            // edits.
            record.iniEdits.clear();
            RollBack(tree, record, &outcome.problems);
            records.Remove(record.name, nullptr);
            return failed(InstallOutcome::Kind::Failed, why);
        }
        if (!WriteIniChanges(iniChanges, &outcome.problems, &why)) {
            // WriteIniChanges has already put back the files it wrote, so the ini edits are
            // cleared from the record here too.
            record.iniEdits.clear();
            RollBack(tree, record, &outcome.problems);
            records.Remove(record.name, nullptr);
            return failed(InstallOutcome::Kind::Failed, why);
        }
        outcome.iniApplied = request.editIni;
        staged = false; // from here CommitInstall undoes what fails
        if (!CommitInstall(tree, records, record, &why)) return failed(InstallOutcome::Kind::Failed, why);
    } catch (const std::bad_alloc&) {
        // Only out-of-memory is caught. While staged is still set, the staged files are rolled
        // back and the record removed.
        if (staged) RollBack(tree, record, &outcome.problems), records.Remove(record.name, nullptr);
        return failed(InstallOutcome::Kind::Failed, "out of memory");
    }

    std::vector<std::string> packages;
    // The check covers packages that were written, and packages already there unchanged that clash
    // with nothing.
    for (const PlannedFile& file : outcome.files)
        if ((file.Writes() || (file.decision == Decision::Same && !file.clashWith)) && file.content.isPackage)
            packages.push_back(file.target);
    // The listings are revalidated before CheckInstalled reads them, now that the files are
    // committed.
    listings.Revalidate();
    outcome.check = CheckInstalled(listings, installDir, userFolder, stock, packages);
    return outcome;
}

} // namespace lintara
