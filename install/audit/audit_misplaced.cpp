// misplaced: a package file below the installation where the game never looks for one of its kind.
#include "analysis/package_file.h"
#include "install/audit/audit_findings.h"
#include "platform/code_page.h"
#include "platform/file_name.h"
#include "platform/text.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace lintara::audit {

namespace {

// How deep below the install directory folders are looked into: deep enough for a pack left in
// its wrapper (MyPack/UT2004/Maps), shallow enough that no tree makes the walk long.
constexpr int kDepth = 4;

// A folder, by the device and inode (file index) of its listing's stamp: the same folder
// whichever path or letter case reached it.
using FolderId = std::pair<std::uint64_t, std::uint64_t>;

FolderId IdOf(const ListingStore::Folder& folder) {
    return {folder.listing->Stamp().device, folder.listing->Stamp().inode};
}

std::string AsciiLowered(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered) c = AsciiLower(c);
    return lowered;
}

std::string LowerExtension(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string() : AsciiLowered(name.substr(dot));
}

bool IsAscii(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) > 0x7F) return false;
    return true;
}

// A top folder of the installation that is a mod for -mod=: it holds its UT2k4Mod.ini, and the
// game searches it only when started for that mod.
bool IsModFolder(const ListingStore::Folder& folder) {
    for (const FolderListing::Entry& entry : folder.listing->Entries())
        if (AsciiLowered(folder.listing->Name(entry)) == "ut2k4mod.ini") return true;
    return false;
}

class Walk {
public:
    Walk(InstallIndex& index, const ListingStore::Folder* redirect, Findings& findings)
        : index_(index), store_(index.Store()), findings_(findings) {
        const GameSearch& search = index.Search();
        for (const GameSearch::Folder& folder : search.folders) {
            const std::string extension = AsciiLowered(folder.extension);
            if (!firstFolder_.count(extension)) firstFolder_[extension] = folder.path;
            if (const ListingStore::Folder* open = store_.Open(folder.path); open && open->listing)
                searched_[IdOf(*open)].insert(extension);
        }
        for (const GameSearch::Cache& cache : search.caches)
            if (const ListingStore::Folder* open = store_.Open(cache.path); open && open->listing)
                left_.insert(IdOf(*open));
        if (redirect && redirect->listing) left_.insert(IdOf(*redirect));
    }

    void Run() {
        const ListingStore::Folder* top = store_.Open(index_.InstallDir());
        if (top && top->listing) Visit(*top, 0);
    }

private:
    void Visit(const ListingStore::Folder& folder, int depth) {
        const FolderId id = IdOf(folder);
        if (left_.count(id) || !seen_.insert(id).second) return;
        const auto searched = searched_.find(id);
        // The listing may be let go when other folders are opened: take what is needed first.
        std::vector<std::string> files, folders;
        for (const FolderListing::Entry& entry : folder.listing->Entries()) {
            const std::string name(folder.listing->Name(entry));
            if (entry.kind == FolderListing::Kind::Folder) folders.push_back(name);
            else files.push_back(name); // a file, or a link that is only looked at by its name
        }
        for (const std::string& name : files)
            Look(folder.path, name, searched == searched_.end() ? nullptr : &searched->second);
        if (depth + 1 >= kDepth) return;
        for (const std::string& name : folders) {
            const ListingStore::Folder* below = store_.OpenBelow(folder, FileNameToUtf8(name));
            if (!below || !below->listing) continue;
            if (depth == 0 && (IsModFolder(*below) || AsciiLowered(name) == "lintara")) continue;
            Visit(*below, depth + 1);
        }
    }

    // The file `name` of the folder at `folderPath`; `searched` the extensions that the game
    // looks for there (null: none).
    void Look(const std::string& folderPath, const std::string& name, const std::set<std::string>* searched) {
        const std::string extension = LowerExtension(name);
        const std::string path = PathInFolder(folderPath, name);
        if (IsCompressedPackagePath(name)) {
            // A .uz2 is what a redirect serves; in one of the game's content folders it is never loaded.
            if (!searched) return;
            const std::string package = name.substr(0, name.size() - 4);
            Add(path, package, Target(package));
            return;
        }
        if (!firstFolder_.count(extension) || (searched && searched->count(extension))) return;
        Add(path, name, Target(name));
    }

    // Where a package file of this name belongs: the first folder the game searches for its
    // extension; empty when it searches none.
    std::string Target(const std::string& name) const {
        const auto folder = firstFolder_.find(LowerExtension(name));
        return folder == firstFolder_.end() ? std::string() : PathInFolder(folder->second, name);
    }

    // `packageFile`: the package file's name, without ".uz2" for one compressed.
    void Add(const std::string& path, const std::string& packageFile, const std::string& target) {
        const std::string name = packageFile.substr(0, packageFile.rfind('.'));
        std::vector<std::string> files = {path};
        if (!target.empty()) files.push_back(target);
        Finding finding = NewFinding(FindingKind::Misplaced, Severity::Warning, FindingReason::None,
                                     FileNameToUtf8(name), std::move(files));
        // The lookups take names in the game's code page: only an ASCII name is the same there.
        if (IsAscii(name)) {
            const Found found = index_.Find(AsciiLowered(name));
            if (found.file) finding.loaded = index_.File(*found.file).path;
        }
        findings_.push_back(std::move(finding));
    }

    InstallIndex& index_;
    ListingStore& store_;
    Findings& findings_;
    std::map<std::string, std::string> firstFolder_; // by extension: the first folder searched for it
    std::map<FolderId, std::set<std::string>> searched_; // the extensions searched in each folder
    std::set<FolderId> left_, seen_;
};

} // namespace

void Misplaced(InstallIndex& index, const ListingStore::Folder* redirect, Findings& findings) {
    Walk(index, redirect, findings).Run();
}

} // namespace lintara::audit
