/*
 * Moves an install's staged files into place, names a run's temporary files, hashes installed
 * files and undoes an unfinished install. CommitInstall does two things for each file: it renames
 * any replaced file to its backup name, then renames the staged file to its real name. After that
 * it writes the record as Installed. On any failure it hands the still-Committing record to
 * RollBack and removes the record. RollBack walks files and folders in reverse order. It tells a
 * placed file from another file by comparing HashOfInstalled with the recorded SHA-256.
 */
#include "install/setup/install_commit.h"

#include "install/setup/ini_files.h"

#include "install/setup/sha256.h"
#include "platform/code_page.h"
#include "platform/file_error.h"

namespace lintara {

namespace {

// A hidden name in a folder for a file of a run: the file's own name when it is short, else its index.
std::string RunName(const std::string& name, const std::string& run, std::size_t index, const char* what) {
    // A name of up to 64 bytes is kept: "DM-Foo.ut2" staged in run "abc" becomes
    // ".DM-Foo.ut2.lintara-new-abc". A longer name falls back to its index, as
    // ".lintara-new-abc-7", so the result stays short.
    if (name.size() <= 64) return "." + name + ".lintara-" + what + "-" + run;
    return ".lintara-" + std::string(what) + "-" + run + "-" + std::to_string(index);
}

std::string SystemName(const std::string& utf8) { return Utf8ToFileName(utf8); }

// Whether the folder holds an entry of exactly this name.
bool Holds(const TargetFolder& folder, const std::string& name) {
    return folder.Look(SystemName(name)).kind != TargetFolder::Entry::Kind::Absent;
}

} // namespace

std::string StagedName(const std::string& name, const std::string& run, std::size_t index) {
    return RunName(name, run, index, "new");
}

std::string BackupName(const std::string& name, const std::string& run, std::size_t index) {
    return RunName(name, run, index, "old");
}

// Empty when the folder or file cannot be opened. A FileError thrown while hashing also gives
// empty, with its message in *whyNot.
std::string HashOfInstalled(InstallTree& tree, const std::string& path, std::uint64_t* size, std::string* whyNot) {
    const TargetFolder* folder = tree.Folder(ParentOf(path), false, nullptr, whyNot);
    if (!folder) return {};
    std::optional<ReadOnlyFile> file = folder->OpenFile(SystemName(NameOf(path)), whyNot);
    if (!file) return {};
    try {
        return Sha256::OfFile(*file, size);
    } catch (const FileError& error) {
        if (whyNot) *whyNot = error.what();
        return {};
    }
}

void RollBack(InstallTree& tree, const InstallRecord& record, std::vector<std::string>* problems) {
    const auto problem = [&](const std::string& path, const std::string& what) {
        if (problems) problems->push_back(tree.PathOf(path) + ": " + what);
    };
    for (auto file = record.files.rbegin(); file != record.files.rend(); ++file) {
        if (file->shared) continue;
        const TargetFolder* folder = tree.Folder(ParentOf(file->path), false, nullptr, nullptr);
        if (!folder) continue; // its folder is not there: nothing of the run's is
        const std::string name = NameOf(file->path);
        std::string why;
        bool placed = false; // the run's file is in its place
        // A staged name still present means this file never reached its place, so only the staged
        // copy is removed. Otherwise, in the Committing state, the file under the real name counts
        // as placed only when its hash equals the recorded one, so a file no rename touched stays.
        if (!file->staged.empty() && Holds(*folder, file->staged)) {
            if (!folder->Remove(SystemName(file->staged), &why))
                problem(ParentOf(file->path) + "/" + file->staged, why);
        } else if (record.state == InstallRecord::State::Committing && !file->sha256.empty() && Holds(*folder, name)) {
            placed = HashOfInstalled(tree, file->path, nullptr, nullptr) == file->sha256;
        }
        if (placed && !folder->Remove(SystemName(name), &why)) {
            problem(file->path, why);
            // If the run's file cannot be removed, the backup is not renamed over it and keeps its
            // backup name.
            continue;
        }
        if (file->backup.empty() || !Holds(*folder, file->backup)) continue;
        // Example: the commit renamed the old file to its backup, then failed on the staged
        // rename. The staged copy is removed above, and the backup gets its real name back here.
        if (folder->Rename(SystemName(file->backup), SystemName(name), false, &why) != TargetFolder::Renamed::Done)
            problem(file->path, "the file it replaced is kept as " + file->backup + ": " + why);
    }
    // Folders are listed each after those above it, so reverse order removes the deeper ones
    // first.
    for (auto folder = record.folders.rbegin(); folder != record.folders.rend(); ++folder) {
        std::string why;
        if (tree.RemoveFolder(*folder, &why) == TargetFolder::FolderRemoval::Failed) problem(*folder, why);
    }
    // Ini edits are made only after the Committing record holds them: each inverse undoes what
    // its edit did, and leaves an edit that was never made as it finds it.
    if (record.state == InstallRecord::State::Committing && !record.iniEdits.empty()) {
        std::vector<std::string> left;
        UndoIniEdits(record.iniEdits, false, nullptr, problems ? problems : &left);
    }
    tree.Forget();
}

bool CommitInstall(InstallTree& tree, InstallRecords& records, InstallRecord& record, std::string* whyNot) {
    std::string ignored;
    // With no caller's string, whyNot points at a local one, so the messages below need no null
    // checks.
    if (!whyNot) whyNot = &ignored;
    bool done = true;
    for (const InstallRecord::File& file : record.files) {
        if (file.shared) continue;
        const TargetFolder* folder = tree.Folder(ParentOf(file.path), false, nullptr, whyNot);
        const std::string name = SystemName(NameOf(file.path));
        done = folder != nullptr;
        // The replaced file must leave the real name before the staged file takes it. The loop
        // stops at the first failing file, with that file's path put before the message.
        if (done && !file.backup.empty())
            done = folder->Rename(name, SystemName(file.backup), false, whyNot) == TargetFolder::Renamed::Done;
        if (done) done = folder->Rename(SystemName(file.staged), name, false, whyNot) == TargetFolder::Renamed::Done;
        if (!done) {
            if (whyNot) *whyNot = tree.PathOf(file.path) + ": " + *whyNot;
            break;
        }
    }
    if (done) {
        // The Installed state is built on a copy with staged names cleared. The caller's record
        // takes it only after the write succeeds, so a failed write leaves a Committing record for
        // RollBack.
        InstallRecord installed = record;
        installed.state = InstallRecord::State::Installed;
        for (InstallRecord::File& file : installed.files) file.staged.clear();
        done = records.Write(installed, whyNot);
        if (done) record = std::move(installed);
    }
    // A failed write also lands here with every file already in place; RollBack then removes those
    // files by their hashes.
    if (!done) {
        std::vector<std::string> problems;
        RollBack(tree, record, &problems);
        records.Remove(record.name, nullptr);
        for (const std::string& problem : problems) *whyNot += "; not undone: " + problem;
    }
    return done;
}

} // namespace lintara
