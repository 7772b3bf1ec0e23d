/*
 * Keeps one ".json" record per install in the records folder below the install directory, reaching
 * it through an InstallTree so that a folder already there in other letter case is used as it is
 * spelled. ReadAll lists and parses every record in name order and reports each file it cannot
 * use, with a reason. Write replaces one record file through a NewFile and counts it written only
 * when the commit reports Done. Remove deletes one record, then the records folder and its parent
 * when they are left empty. FreeName and PathOf only work on names.
 */
#include "install/setup/install_records.h"

#include "platform/code_page.h"
#include "platform/file_name.h"
#include "platform/text.h"

#include <algorithm>
#include <memory>

namespace lintara {

namespace {

constexpr const char* kExtension = ".json";
// A record larger than this is reported and never read, so ReadAll never allocates more than this
// for one file.
constexpr std::uint64_t kLargestRecord = 256 * 1024 * 1024;

// The name as a plain file name: each character that no name may hold becomes "_".
std::string PlainName(std::string name) {
    // Control characters below 0x20 and the nine separator and wildcard characters are replaced in
    // place; bytes of 0x80 and above are left alone, so UTF-8 names pass through.
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 0x20 || std::string_view("/\\:<>\"|?*").find(c) != std::string_view::npos)
            c = '_';
    while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
    // Trailing dots and spaces were trimmed just above: "Foo:Bar. " ends as "Foo_Bar". A stem made
    // only of those characters, or an empty one, would leave no name, so a fixed one is used.
    if (name.empty()) name = "install";
    // When the name with its extension still fails IsSafeFileName, one "_" is put in front, and
    // the result is not checked again.
    if (!IsSafeFileName(name + kExtension)) name = "_" + name;
    return name;
}

} // namespace

// The path is joined with "/" only, so it is relative and must still go through InstallTree to get
// the installation's spelling.
std::string InstallRecords::PathOf(const std::string& name) { return std::string(kFolder) + "/" + name + kExtension; }

std::string InstallRecords::FreeName(const std::string& stem, const std::vector<InstallRecord>& records) {
    const std::string plain = PlainName(stem);
    const auto taken = [&](const std::string& name) {
        return std::any_of(records.begin(), records.end(),
                           [&](const InstallRecord& record) { return FoldedPath(record.name) == FoldedPath(name); });
    };
    std::string name = plain;
    // Example: stem "FOO" with records "foo" and "Foo-2" finds "FOO" and "FOO-2" taken once
    // folded, and returns "FOO-3". Each suffix goes on the plain name, never on the previous try.
    for (int n = 2; taken(name); ++n) name = plain + "-" + std::to_string(n);
    return name;
}

InstallRecords::All InstallRecords::ReadAll() {
    All all;
    std::size_t missing = 0;
    std::string blocked;
    // A missing part of the records folder means there are no records, so ReadAll returns empty
    // rather than an error.
    const std::string folderPath = tree_.Spell(kFolder, &missing, &blocked);
    if (missing > 0) return all;
    // Folder is null when the folder cannot be opened. That case and a failed listing are both
    // reported as a single unreadable entry for the folder.
    const TargetFolder* folder = tree_.Folder(folderPath, false, nullptr, nullptr);
    std::string why;
    std::optional<std::vector<std::string>> names = folder ? folder->Names(&why) : std::nullopt;
    if (!names) {
        all.unreadable.emplace_back(folderPath, folder ? why : "cannot open it");
        return all;
    }
    // Sorting the system's names makes the records come out in byte order of their file names.
    std::sort(names->begin(), names->end());
    for (const std::string& name : *names) {
        const std::string shown = folderPath + "/" + FileNameToUtf8(name);
        // A name of five bytes or fewer has nothing before ".json". The extension is matched
        // without regard to ASCII letter case, and names starting with "." are skipped without a
        // report.
        if (name.size() <= 5 || !SameIgnoringAsciiCase(name.substr(name.size() - 5), kExtension)) {
            if (!name.starts_with(".")) all.unreadable.emplace_back(shown, "not a record of an install");
            continue;
        }
        std::optional<ReadOnlyFile> file = folder->OpenFile(name, &why);
        // A file that cannot be opened is reported with the open's reason; one over the limit is
        // reported by its size instead.
        if (!file || file->Size() > kLargestRecord) {
            all.unreadable.emplace_back(shown, file ? "over 256 MiB" : why);
            continue;
        }
        std::string text(file->Size(), '\0');
        try {
            // Read may return fewer bytes than Size gave, so the text is cut to what was read. A
            // read error arrives as an exception and only skips this file.
            text.resize(file->Read(reinterpret_cast<std::uint8_t*>(text.data()), text.size()));
        } catch (const std::exception& error) {
            all.unreadable.emplace_back(shown, error.what());
            continue;
        }
        // A record that does not parse is reported with ParseRecord's reason, and the remaining
        // files are still read.
        if (std::optional<InstallRecord> record = ParseRecord(text, &why)) {
            all.records.push_back(std::move(*record));
        } else {
            all.unreadable.emplace_back(shown, why);
        }
    }
    return all;
}

bool InstallRecords::Write(const InstallRecord& record, std::string* whyNot) {
    std::size_t missing = 0;
    std::string blocked;
    const std::string folderPath = tree_.Spell(kFolder, &missing, &blocked);
    // Write stops at a path part that is a file or link. Missing folders are made below, by Folder
    // with make set.
    if (!blocked.empty()) {
        if (whyNot) *whyNot = tree_.PathOf(blocked) + " is no folder";
        return false;
    }
    const TargetFolder* folder = tree_.Folder(folderPath, true, nullptr, whyNot);
    if (!folder) return false;
    std::optional<NewFile> file = folder->Create(Utf8ToFileName(record.name + kExtension), whyNot);
    if (!file) return false;
    const std::string text = RecordText(record);
    // Only a record in the Committing state is flushed to disk before the commit; Staging records
    // use Flush::No.
    const NewFile::Flush flush =
        record.state == InstallRecord::State::Committing ? NewFile::Flush::ToDisk : NewFile::Flush::No;
    // Each step that fails stops the write, leaving *whyNot as that step set it.
    if (!file->Write(text.data(), text.size(), whyNot) || !file->Finish(flush, whyNot)) return false;
    return file->Commit(true, whyNot) == NewFile::Committed::Done;
}

bool InstallRecords::Remove(const std::string& name, std::string* whyNot) {
    std::size_t missing = 0;
    std::string blocked;
    const std::string folderPath = tree_.Spell(kFolder, &missing, &blocked);
    // With no records folder there is no record file, so there is nothing to remove and the call
    // counts as success.
    if (missing > 0) return true;
    const TargetFolder* folder = tree_.Folder(folderPath, false, nullptr, whyNot);
    if (!folder || !folder->Remove(Utf8ToFileName(name + kExtension), whyNot)) return false;
    // The folders go with the last record; a folder that holds anything else stays.
    tree_.Forget();
    // The parent is tried only when the records folder itself went, and either call keeps a folder
    // that still holds entries. The listings were cleared first because the removed file must no
    // longer appear in them.
    if (tree_.RemoveFolder(folderPath, nullptr) == TargetFolder::FolderRemoval::Removed)
        tree_.RemoveFolder(ParentOf(folderPath), nullptr);
    return true;
}

} // namespace lintara
