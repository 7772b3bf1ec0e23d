/*
 * Walks a folder on disk, or a single file, as entries handed to a Source::Visit. Bytes read are
 * counted into the source's read_ through a reference that each FileData holds. Walker lists a
 * folder, sorts its names and hands files and links on in a first pass, holding back everything
 * else. It then tries those held-back names as subfolders and recurses with a longer prefix. A
 * visitor that returns false ends every level at once, and the walk still reports success; only an
 * error fills whyNot and returns false.
 */
#include "install/sources/folder_source.h"

#include "platform/code_page.h"
#include "platform/file_error.h"
#include "platform/new_file.h"
#include "platform/read_only_file.h"

#include <algorithm>

namespace lintara {

namespace {

// A file's bytes as an entry's, read forward.
class FileData final : public EntryData {
public:
    // Holds references to the open file and to the counter, so it lives only as long as the visit
    // call that receives it.
    FileData(ReadOnlyFile& file, std::uint64_t& read) : file_(file), read_(read) {}
    bool Read(std::uint8_t* buffer, std::size_t size, std::size_t* got, std::string* whyNot) override {
        try {
            *got = file_.Read(buffer, size);
            read_ += *got;
            return true;
        } catch (const FileError& error) {
            if (whyNot) *whyNot = error.what();
            return false;
        }
    }

private:
    ReadOnlyFile& file_;
    std::uint64_t& read_;
};

struct Walker {
    const Source::Visit& visit;
    std::uint64_t& read;
    std::string* whyNot;
    // Set when the visitor returns false; each loop checks it after every entry and returns true
    // up through all levels.
    bool stopped = false;

    // Hands on a file's entry with its bytes; false when it cannot be opened.
    bool VisitFile(const TargetFolder& folder, const std::string& name, const std::string& path) {
        std::string why;
        std::optional<ReadOnlyFile> file = folder.OpenFile(name, &why);
        if (!file) {
            if (whyNot) *whyNot = path + ": cannot open: " + why;
            return false;
        }
        SourceEntry entry{SourceEntry::Kind::File, path, {}, file->Size(), false};
        // data lives in this stack frame, so the visitor can read it only during the call.
        FileData data(*file, read);
        stopped = !visit(entry, &data);
        return true;
    }

    bool Walk(const TargetFolder& folder, const std::string& prefix, int depth) {
        std::string why;
        std::optional<std::vector<std::string>> names = folder.Names(&why);
        if (!names) {
            if (whyNot) *whyNot = (prefix.empty() ? std::string(".") : prefix) + ": cannot list: " + why;
            return false;
        }
        // Sorting by byte value gives the same entry order on every walk, which Download's second
        // reading relies on when it matches entries by position.
        std::sort(names->begin(), names->end());
        std::vector<std::string> folders;
        for (const std::string& name : *names) {
            // prefix is empty at the top and ends with "/" below it, so "Maps/" plus "a.txt" gives
            // "Maps/a.txt".
            const std::string path = prefix + FileNameToUtf8(name);
            const TargetFolder::Entry found = folder.Look(name);
            switch (found.kind) {
            case TargetFolder::Entry::Kind::Absent: continue; // gone meanwhile
            case TargetFolder::Entry::Kind::File:
                if (!VisitFile(folder, name, path)) return false;
                break;
            case TargetFolder::Entry::Kind::Link:
                stopped = !visit({SourceEntry::Kind::SymbolicLink, path, {}, {}, false}, nullptr);
                break;
            // Anything that is neither a file nor a link is held back and tried as a folder after
            // all the files.
            case TargetFolder::Entry::Kind::Other: folders.push_back(name); break;
            case TargetFolder::Entry::Kind::Unknown:
                if (whyNot) *whyNot = path + ": cannot look at it: " + found.whyUnknown;
                return false;
            }
            if (stopped) return true;
        }
        for (const std::string& name : folders) {
            const std::string path = prefix + FileNameToUtf8(name);
            std::optional<TargetFolder> below = folder.Subfolder(name, false, &why);
            // A refusal reading exactly "is not a folder" is treated as a non-folder and handed on
            // as Other; any other refusal fails the walk.
            if (!below && why != "is not a folder") {
                if (whyNot) *whyNot = path + ": cannot open: " + why;
                return false;
            }
            if (!below) {
                // Neither a file nor a folder: a device, a pipe or a socket.
                stopped = !visit({SourceEntry::Kind::Other, path, {}, {}, false}, nullptr);
            } else if (depth >= FolderSource::kDeepest) {
                if (whyNot)
                    *whyNot = path + ": folders nested more than " + std::to_string(FolderSource::kDeepest) + " deep";
                return false;
            } else {
                stopped = !visit({SourceEntry::Kind::Folder, path, {}, {}, false}, nullptr);
                if (!stopped && !Walk(*below, path + "/", depth + 1)) return false;
            }
            if (stopped) return true;
        }
        return true;
    }
};

} // namespace

bool FolderSource::Walk(const Visit& visit, std::string* whyNot) {
    // read_ restarts on each walk, so BytesRead covers only the current walk.
    read_ = 0;
    std::string why;
    std::optional<TargetFolder> top = TargetFolder::Open(path_, &why);
    if (!top) {
        if (whyNot) *whyNot = why;
        return false;
    }
    Walker walker{visit, read_, whyNot};
    return walker.Walk(*top, "", 1);
}

bool FileSource::Walk(const Visit& visit, std::string* whyNot) {
    read_ = 0;
    std::string why;
    std::optional<ReadOnlyFile> file = ReadOnlyFile::Open(path_, &why);
    if (!file) {
        if (whyNot) *whyNot = "cannot open: " + why;
        return false;
    }
    FileData data(*file, read_);
    // The visitor's return value is not checked: there is only one entry, and the walk reports
    // success once the file has opened.
    visit({SourceEntry::Kind::File, name_, {}, file->Size(), false}, &data);
    return true;
}

} // namespace lintara
