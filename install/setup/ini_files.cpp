/*
 * Undoes recorded ini edits against the files as they stand, reading and writing each file whole
 * through its folder. UndoIniEdits walks the records last first and keeps each file's current
 * bytes in a map, so that every inverse, parsed from its record and applied with ApplyIniEdit,
 * sees what the later records' inverses left. Notes an inverse leaves, and any failure, go to the
 * problem list. Files are written only at the end, and only those an inverse changed.
 */
#include "install/setup/ini_files.h"

#include "install/setup/ini_edit.h"
#include "platform/code_page.h"
#include "platform/file_error.h"
#include "platform/new_file.h"
#include "platform/read_only_file.h"

#include <map>

namespace lintara {

namespace {

// The folder part of a path: "a/b.ini" gives "a"; "/b.ini" gives "/", since a cut at 0 would leave
// nothing; a bare "b.ini" gives an empty string.
std::string FolderOf(const std::string& path) {
    const std::size_t at = path.find_last_of("/\\");
    return at == std::string::npos ? std::string() : path.substr(0, at == 0 ? 1 : at);
}

// "a/b.ini" gives "b.ini"; a path without a separator is its own name.
std::string NameIn(const std::string& path) {
    const std::size_t at = path.find_last_of("/\\");
    return at == std::string::npos ? path : path.substr(at + 1);
}

} // namespace

bool ReadIniFile(const std::string& path, std::optional<std::string>* bytes, std::string* whyNot) {
    std::optional<TargetFolder> folder = TargetFolder::Open(FolderOf(path), whyNot);
    if (!folder) return false;
    const std::string name = NameIn(path);
    const TargetFolder::Entry entry = folder->Look(name);
    // A missing file is no error: *bytes is set to none and the call succeeds.
    if (entry.kind == TargetFolder::Entry::Kind::Absent) {
        bytes->reset();
        return true;
    }
    if (entry.kind != TargetFolder::Entry::Kind::File) {
        if (whyNot) *whyNot = path + ": not a plain file";
        return false;
    }
    std::optional<ReadOnlyFile> file = folder->OpenFile(name, whyNot);
    if (!file) return false;
    try {
        std::string text(static_cast<std::size_t>(file->Size()), '\0');
        // The string is cut to the count Read returns, which can be fewer bytes than Size gave.
        text.resize(file->Read(reinterpret_cast<std::uint8_t*>(text.data()), text.size()));
        *bytes = std::move(text);
        return true;
    } catch (const FileError& error) {
        if (whyNot) *whyNot = path + ": " + error.what();
        return false;
    }
}

bool WriteIniFile(const std::string& path, const std::optional<std::string>& bytes, std::string* whyNot) {
    std::optional<TargetFolder> folder = TargetFolder::Open(FolderOf(path), whyNot);
    if (!folder) return false;
    const std::string name = NameIn(path);
    // Bytes of none mean the file goes, as when an inverse takes out a file its edit made.
    if (!bytes) return folder->Remove(name, whyNot);
    if (folder->Look(name).kind == TargetFolder::Entry::Kind::Link) {
        if (whyNot) *whyNot = path + ": a link: never written through";
        return false;
    }
    std::optional<NewFile> file = folder->Create(name, whyNot);
    // Each step runs only when the one before it succeeded.
    return file && file->Write(bytes->data(), bytes->size(), whyNot) && file->Finish(NewFile::Flush::ToDisk, whyNot) &&
           file->Commit(true, whyNot) == NewFile::Committed::Done;
}

void UndoIniEdits(const std::vector<InstallRecord::IniEdit>& edits, bool dryRun, std::vector<std::string>* undone,
                  std::vector<std::string>* problems) {
    std::map<std::string, std::optional<std::string>> files; // as they are, then as the undoing leaves them
    std::map<std::string, bool> changed;
    for (auto recorded = edits.rbegin(); recorded != edits.rend(); ++recorded) {
        std::string why;
        auto at = files.find(recorded->file);
        // Each file is read once, on its first record; later records of it use the bytes kept in
        // the map.
        if (at == files.end()) {
            std::optional<std::string> bytes;
            if (!ReadIniFile(recorded->file, &bytes, &why)) {
                problems->push_back(recorded->file + ": " + why);
                files.emplace(recorded->file, std::nullopt);
                changed[recorded->file] = false;
                continue;
            }
            at = files.emplace(recorded->file, std::move(bytes)).first;
        }
        const std::optional<IniEdit> undo = ParseIniEdit(recorded->undo, &why);
        // A record that does not parse and an inverse that cannot be applied both end here, with
        // why set by the call that failed.
        std::optional<IniEditOutcome> outcome = undo ? ApplyIniEdit(at->second, *undo, &why) : std::nullopt;
        if (!outcome) {
            problems->push_back(recorded->file + ": " + recorded->line + ": " + why);
            continue;
        }
        for (const std::string& left : outcome->left) problems->push_back(recorded->file + ": " + left);
        if (outcome->changed) {
            // The bytes can become none when the inverse takes out the file, and WriteIniFile then
            // removes it.
            at->second = std::move(outcome->bytes);
            changed[recorded->file] = true;
            if (undone) undone->push_back(recorded->file + ": " + recorded->line);
        }
    }
    if (dryRun) return;
    for (const auto& [path, bytes] : files) {
        std::string why;
        // A file no inverse changed is never written; operator[] gives false for a path not yet in
        // changed.
        if (changed[path] && !WriteIniFile(path, bytes, &why)) problems->push_back(path + ": " + why);
    }
}

} // namespace lintara
