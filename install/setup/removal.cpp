/*
 * Removes one recorded install from an installation, under the folder lock unless it is a dry run.
 * Records that are not Installed are rolled back first. The named Installed record is then found,
 * and StepsFor turns each of its files into steps weighed against the other Installed records.
 * Those steps may hand backups and folders over to other records. A real run then undoes ini
 * edits, carries out the steps and removes the recorded folders. It then writes the other records
 * that changed, and finally either writes what is left of this record or removes it. A dry run
 * stops once the steps are known.
 */
#include "install/setup/removal.h"

#include "install/setup/ini_files.h"

#include "install/setup/install_commit.h"
#include "install/setup/install_records.h"
#include "install/setup/installing.h"
#include "install/setup/install_tree.h"
#include "platform/code_page.h"
#include "platform/folder_lock.h"

#include <algorithm>

namespace lintara {

namespace {

using Kind = RemovalStep::Kind;

// The other installed records' entries for the path.
std::vector<std::pair<InstallRecord*, InstallRecord::File*>> OthersAt(const std::string& path, const std::string& name,
                                                                      std::vector<InstallRecord>& records) {
    // The record being removed and records that are not Installed are skipped. Each other record
    // contributes at most its first matching entry, compared by folded path.
    std::vector<std::pair<InstallRecord*, InstallRecord::File*>> others;
    for (InstallRecord& record : records) {
        if (FoldedPath(record.name) == FoldedPath(name) || record.state != InstallRecord::State::Installed) continue;
        for (InstallRecord::File& file : record.files)
            if (FoldedPath(file.path) == FoldedPath(path)) {
                others.emplace_back(&record, &file);
                break;
            }
    }
    return others;
}

// Another install whose files lie in the folder, or below it.
InstallRecord* HolderOf(const std::string& folder, const std::string& name, std::vector<InstallRecord>& records) {
    // The trailing slash keeps a folder such as "Maps2" from counting as below "Maps". The first
    // holder found is returned.
    const std::string below = FoldedPath(folder) + "/";
    for (InstallRecord& record : records) {
        if (FoldedPath(record.name) == FoldedPath(name) || record.state != InstallRecord::State::Installed) continue;
        for (const InstallRecord::File& file : record.files)
            if (FoldedPath(file.path).starts_with(below)) return &record;
    }
    return nullptr;
}

InstallRecord::File* FileOf(InstallRecord& record, const std::string& path) {
    for (InstallRecord::File& file : record.files)
        if (FoldedPath(file.path) == FoldedPath(path)) return &file;
    return nullptr;
}

// What to do with one file of the record; the other records that change are added to *rewritten.
std::vector<RemovalStep> StepsFor(InstallTree& tree, const InstallRecord::File& file, const std::string& name,
                                  std::vector<InstallRecord>& records, std::vector<InstallRecord*>* rewritten) {
    // Records are collected by pointer into the caller's vector, each only once.
    const auto rewrite = [&](InstallRecord* record) {
        if (std::find(rewritten->begin(), rewritten->end(), record) == rewritten->end()) rewritten->push_back(record);
    };
    RemovalStep step;
    step.path = file.path;
    // The hash of what is on disk now. It is treated as missing only when it is empty and the tree
    // finds no entry at the path.
    const std::string hash = HashOfInstalled(tree, file.path, nullptr, nullptr);
    const auto others = OthersAt(file.path, name, records);
    // Another install brought the same file: it stays, and so does what it had replaced.
    for (const auto& [record, theirs] : others) {
        // The file stays only when both the other record and the disk have the same bytes. Every
        // record with those bytes is listed as needing it. If the other record has no backup, it
        // takes over ours, so that its own removal will later restore that backup.
        if (theirs->sha256 != file.sha256 || hash != file.sha256) continue;
        step.kind = Kind::StillNeeded;
        for (const auto& [other, entry] : others)
            if (entry->sha256 == file.sha256) step.neededBy.push_back(other->name);
        if (!file.backup.empty() && theirs->backup.empty()) {
            theirs->backup = file.backup;
            rewrite(record);
        }
        return {step};
    }
    // Another install replaced it since and keeps it as its backup: that backup goes.
    for (const auto& [record, theirs] : others) {
        // The other record's backup lies beside the file, and its bytes are this install's own.
        // That backup is deleted, and the other record inherits our backup, which may be empty. So
        // if A's file was replaced by B, removing A deletes B's copy of A, and removing B later
        // restores what A had replaced.
        if (theirs->backup.empty() ||
            HashOfInstalled(tree, ParentOf(file.path) + "/" + theirs->backup, nullptr, nullptr) != file.sha256)
            continue;
        step.kind = Kind::DropBackup;
        step.backup = theirs->backup;
        step.neededBy = {record->name};
        theirs->backup = file.backup;
        rewrite(record);
        return {step};
    }
    std::vector<RemovalStep> steps;
    // The file is Gone when nothing is at its path, Remove when the disk still has the recorded
    // bytes, and Changed otherwise.
    step.kind = hash.empty() && tree.Find(ParentOf(file.path), NameOf(file.path)).kind == InstallTree::Kind::None
                    ? Kind::Gone
                : hash == file.sha256 ? Kind::Remove
                                      : Kind::Changed;
    // A changed file whose current bytes belong to another Installed record is marked ReplacedBy.
    // If several match, the last one is named.
    for (const auto& [record, theirs] : others)
        if (step.kind == Kind::Changed && theirs->sha256 == hash) {
            step.kind = Kind::ReplacedBy;
            step.neededBy = {record->name};
        }
    steps.push_back(step);
    // A backup step is added only when the backup exists on disk. It comes after the file's own
    // step, so a restore renames onto a name that is already free. It restores only when the file
    // is removed or gone; otherwise the backup is kept.
    if (!file.backup.empty()) {
        const TargetFolder* folder = tree.Folder(ParentOf(file.path), false, nullptr, nullptr);
        if (folder && folder->Look(Utf8ToFileName(file.backup)).kind != TargetFolder::Entry::Kind::Absent) {
            RemovalStep restore = step;
            restore.kind = step.kind == Kind::Remove || step.kind == Kind::Gone ? Kind::Restore : Kind::BackupKept;
            restore.backup = file.backup;
            restore.neededBy.clear();
            steps.push_back(restore);
        }
    }
    return steps;
}

// Only Remove, DropBackup and Restore change the disk; every other kind is a report. A missing
// folder counts as a failure.
void Do(InstallTree& tree, RemovalStep& step) {
    const TargetFolder* folder = tree.Folder(ParentOf(step.path), false, nullptr, &step.why);
    const std::string name = Utf8ToFileName(NameOf(step.path));
    if (step.kind == Kind::Remove) {
        step.failed = !folder || !folder->Remove(name, &step.why);
    } else if (step.kind == Kind::DropBackup) {
        step.failed = !folder || !folder->Remove(Utf8ToFileName(step.backup), &step.why);
    } else if (step.kind == Kind::Restore) {
        step.failed = !folder || folder->Rename(Utf8ToFileName(step.backup), name, false, &step.why) !=
                                     TargetFolder::Renamed::Done;
    }
}

} // namespace

// Returns true when the installation still holds something of the install: a changed file, a kept
// backup, or a step that failed.
bool RemovalOutcome::KeptSomething() const {
    return std::any_of(steps.begin(), steps.end(), [](const RemovalStep& step) {
        return step.kind == RemovalStep::Kind::Changed || step.kind == RemovalStep::Kind::BackupKept || step.failed;
    });
}

RemovalOutcome RemoveInstall(const std::string& installDir, const std::string& name, bool dryRun) {
    RemovalOutcome outcome;
    std::string why;
    std::optional<FolderLock> lock;
    // A dry run takes no lock, and it neither rolls back nor writes anything.
    if (!dryRun) {
        bool busy = false;
        lock = FolderLock::Take(installDir, &busy, &why);
        if (!lock) {
            outcome.kind = busy ? RemovalOutcome::Kind::Busy : RemovalOutcome::Kind::Failed;
            outcome.failure = why;
            return outcome;
        }
    }
    std::optional<InstallTree> tree = InstallTree::Open(installDir, &why);
    if (!tree) {
        outcome.kind = RemovalOutcome::Kind::Failed;
        outcome.failure = installDir + ": " + why;
        return outcome;
    }
    InstallRecords records(*tree);
    if (!dryRun) {
        // Interrupted installs are rolled back and their records removed before the named record
        // is looked up. A failure to remove one of those records is not reported.
        for (const InstallRecord& record : records.ReadAll().records) {
            if (record.state == InstallRecord::State::Installed) continue;
            RollBack(*tree, record, &outcome.problems);
            records.Remove(record.name, nullptr);
            outcome.undone.push_back(record.name);
        }
    }
    // The records are read again after the rollback. The name matches with folded case, and only
    // an Installed record counts.
    std::vector<InstallRecord> all = records.ReadAll().records;
    const auto found = std::find_if(all.begin(), all.end(), [&](const InstallRecord& record) {
        return record.state == InstallRecord::State::Installed && FoldedPath(record.name) == FoldedPath(name);
    });
    if (found == all.end()) {
        outcome.kind = RemovalOutcome::Kind::NoSuchInstall;
        return outcome;
    }
    outcome.record = *found;
    InstallRecord& record = outcome.record;

    // The pointers point into all, which is not resized afterwards, so they stay valid.
    std::vector<InstallRecord*> rewritten; // other records that take over a backup, or lose one
    for (const InstallRecord::File& file : record.files) {
        const std::vector<RemovalStep> steps = StepsFor(*tree, file, record.name, all, &rewritten);
        outcome.steps.insert(outcome.steps.end(), steps.begin(), steps.end());
    }
    // The folders are reported in reverse, in the order a real run would try them, and the ini
    // edits are only checked.
    if (dryRun) {
        outcome.folders.assign(record.folders.rbegin(), record.folders.rend());
        UndoIniEdits(record.iniEdits, true, &outcome.iniUndone, &outcome.problems);
        return outcome;
    }
    UndoIniEdits(record.iniEdits, false, &outcome.iniUndone, &outcome.problems);
    // What stays recorded: files whose removal failed, and folders that could not go and that no
    // other install holds.
    InstallRecord left = record;
    left.files.clear();
    left.iniEdits.clear(); // undone above, each as far as it could be
    left.folders.clear();
    for (RemovalStep& step : outcome.steps) {
        Do(*tree, step);
        // Only a failed Remove keeps its file in the record. Failed restores and backup drops show
        // only in the steps.
        if (step.failed && step.kind == Kind::Remove) {
            if (const InstallRecord::File* file = FileOf(record, step.path)) left.files.push_back(*file);
        }
    }
    tree->Forget();
    // Folders are tried from last to first. A folder that cannot be removed is handed to another
    // install with files below it, placed first in that install's list unless it is already there.
    for (auto folder = record.folders.rbegin(); folder != record.folders.rend(); ++folder) {
        const TargetFolder::FolderRemoval removal = tree->RemoveFolder(*folder, &why);
        if (removal == TargetFolder::FolderRemoval::Removed) {
            outcome.folders.push_back(*folder);
        } else if (InstallRecord* other = HolderOf(*folder, record.name, all)) {
            // Another install keeps files in it: the folder goes with the last of them.
            const bool known =
                std::any_of(other->folders.begin(), other->folders.end(),
                            [&](const std::string& theirs) { return FoldedPath(theirs) == FoldedPath(*folder); });
            if (!known) other->folders.insert(other->folders.begin(), *folder);
            if (std::find(rewritten.begin(), rewritten.end(), other) == rewritten.end()) rewritten.push_back(other);
        } else {
            left.folders.insert(left.folders.begin(), *folder);
        }
    }
    // A failed write of another record adds a problem but does not change the outcome's kind.
    for (InstallRecord* other : rewritten)
        if (!records.Write(*other, &why)) outcome.problems.push_back(InstallRecords::PathOf(other->name) + ": " + why);
    // Files left over keep the record and mark the outcome Unfinished. Left-over folders alone do
    // not keep it: the record is removed below.
    if (!left.files.empty()) {
        outcome.kind = RemovalOutcome::Kind::Unfinished;
        if (!records.Write(left, &why)) outcome.problems.push_back(InstallRecords::PathOf(record.name) + ": " + why);
        return outcome;
    }
    if (!records.Remove(record.name, &why)) {
        outcome.kind = RemovalOutcome::Kind::Unfinished;
        outcome.problems.push_back(InstallRecords::PathOf(record.name) + ": " + why);
    }
    return outcome;
}

} // namespace lintara
