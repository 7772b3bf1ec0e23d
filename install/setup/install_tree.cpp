/*
 * Opens the install directory once and reaches its subfolders by relative UTF-8 paths, matching
 * each name against the folder's listing without regard to ASCII letter case. Opened folders are
 * cached in folders_ by spelled path, with "" for the top, and listings are cached in listings_ by
 * folder path. Folder fills the first cache and Listing the second, and making or removing a
 * folder drops the listings it changes. Callers first turn a wanted path into the installation's
 * spelling with Spell or Find, then pass that spelling to Folder or RemoveFolder.
 */
#include "install/setup/install_tree.h"

#include "platform/code_page.h"
#include "platform/file_name.h"
#include "platform/text.h"

namespace lintara {

std::string FoldedPath(std::string path) {
    // Only A to Z change, so bytes of multi-byte UTF-8 sequences compare as they are.
    for (char& c : path) c = AsciiLower(c);
    return path;
}

std::string ParentOf(const std::string& relative) {
    // Example: "Lintara/Installs" gives parent "Lintara" and name "Installs"; "System" gives
    // parent "" and name "System".
    const std::size_t slash = relative.rfind('/');
    return slash == std::string::npos ? std::string() : relative.substr(0, slash);
}

std::string NameOf(const std::string& relative) {
    const std::size_t slash = relative.rfind('/');
    return slash == std::string::npos ? relative : relative.substr(slash + 1);
}

InstallTree::InstallTree(std::string dir, TargetFolder top) : dir_(std::move(dir)) {
    // The top folder sits under the empty path, which is where Folder's recursion toward the top
    // ends.
    folders_.emplace("", std::make_unique<TargetFolder>(std::move(top)));
}

InstallTree::InstallTree(InstallTree&&) noexcept = default;
InstallTree& InstallTree::operator=(InstallTree&&) noexcept = default;
InstallTree::~InstallTree() = default;

std::optional<InstallTree> InstallTree::Open(const std::string& installDir, std::string* whyNot) {
    std::optional<TargetFolder> top = TargetFolder::Open(installDir, whyNot);
    if (!top) return std::nullopt;
    return InstallTree(installDir, std::move(*top));
}

std::string InstallTree::PathOf(const std::string& relative) const {
    std::string path = dir_;
    // Empty parts are skipped, so "a//b" and "a/b/" give the same path. Each part is converted to
    // the system's file-name encoding before it is joined.
    for (const std::string_view part : Split(relative, "/"))
        if (!part.empty()) path = PathInFolder(path, Utf8ToFileName(part));
    return path;
}

const std::multimap<std::string, std::string>* InstallTree::Listing(const std::string& folder) {
    // A listing, once made, is reused until Forget or a Folder or RemoveFolder call drops it, so
    // entries added meanwhile are not seen. A folder that cannot be opened or listed caches
    // nothing and is tried again next time.
    if (const auto kept = listings_.find(folder); kept != listings_.end()) return &kept->second;
    const TargetFolder* opened = Folder(folder, false, nullptr, nullptr);
    if (!opened) return nullptr;
    std::optional<std::vector<std::string>> names = opened->Names(nullptr);
    if (!names) return nullptr;
    std::multimap<std::string, std::string>& listing = listings_[folder];
    for (const std::string& name : *names) {
        const std::string utf8 = FileNameToUtf8(name);
        // The key is the folded name and the value keeps the real spelling, so a folder holding
        // both "Maps" and "maps" has two values under one key.
        listing.emplace(FoldedPath(utf8), utf8);
    }
    return &listing;
}

InstallTree::Entry InstallTree::Find(const std::string& folder, const std::string& name) {
    const std::multimap<std::string, std::string>* listing = Listing(folder);
    const TargetFolder* opened = Folder(folder, false, nullptr, nullptr);
    if (!listing || !opened) return {};
    const auto [from, to] = listing->equal_range(FoldedPath(name));
    if (from == to) return {};
    std::string spelled = from->second;
    // Equal keys keep insertion order, which is the order Names gave. An exact spelling wins over
    // that first entry when it is present.
    for (auto it = from; it != to; ++it)
        if (it->second == name) spelled = name;
    Entry entry{spelled, Kind::Other};
    const std::string systemName = Utf8ToFileName(spelled);
    // The kind comes from a fresh Look on the folder, not from the listing, so an entry removed
    // since it was listed shows as None.
    switch (opened->Look(systemName).kind) {
    case TargetFolder::Entry::Kind::Absent: entry.kind = Kind::None; break;
    case TargetFolder::Entry::Kind::File: entry.kind = Kind::File; break;
    case TargetFolder::Entry::Kind::Link: entry.kind = Kind::Link; break;
    case TargetFolder::Entry::Kind::Other:
        // An entry of kind Other counts as a Folder only when it opens as a subfolder without
        // being made.
        entry.kind = opened->Subfolder(systemName, false, nullptr) ? Kind::Folder : Kind::Other;
        break;
    case TargetFolder::Entry::Kind::Unknown: entry.kind = Kind::Other; break;
    }
    return entry;
}

std::string InstallTree::Spell(const std::string& folder, std::size_t* missing, std::string* blocked) {
    std::string spelled;
    *missing = 0;
    bool there = true;
    // Example: with a folder "lintara" that holds no "Installs", "Lintara/Installs" gives
    // "lintara/Installs" with *missing set to 1.
    for (const std::string_view part : Split(folder, "/")) {
        if (part.empty()) continue;
        std::string name(part);
        // Once one part is not a folder, every later part is counted missing and kept as given,
        // without any further lookup.
        if (there) {
            const Entry found = Find(spelled, name);
            if (found.kind == Kind::Folder) {
                name = found.name;
            } else if (found.kind != Kind::None) {
                // Only the first blocking entry is kept, and only when the caller passed an empty
                // string.
                if (blocked && blocked->empty()) *blocked = (spelled.empty() ? "" : spelled + "/") + found.name;
                there = false;
            } else {
                there = false;
            }
        }
        if (!there) ++*missing;
        spelled += (spelled.empty() ? "" : "/") + name;
    }
    return spelled;
}

const TargetFolder* InstallTree::Folder(const std::string& folder, bool make, std::vector<std::string>* made,
                                        std::string* whyNot) {
    if (const auto open = folders_.find(folder); open != folders_.end()) return open->second.get();
    // An empty path that is not in the cache has no parent to open it from.
    if (folder.empty()) return nullptr;
    const std::string parentPath = ParentOf(folder);
    // Parents are opened or made first, so *made gets its paths top-down: "a" before "a/b".
    const TargetFolder* parent = Folder(parentPath, make, made, whyNot);
    if (!parent) return nullptr;
    // A name that cannot be converted comes back empty and is refused.
    const std::string name = Utf8ToFileName(NameOf(folder));
    if (name.empty()) {
        if (whyNot) *whyNot = "its name has no place in this system's code page";
        return nullptr;
    }
    std::string why;
    std::optional<TargetFolder> opened = parent->Subfolder(name, false, &why);
    // A folder is made only when nothing at all is there. A file or link of that name makes the
    // call fail with the open's reason.
    if (!opened && make && parent->Look(name).kind == TargetFolder::Entry::Kind::Absent) {
        opened = parent->Subfolder(name, true, &why);
        if (opened && made) made->push_back(folder);
        // The parent's listing is dropped so that later Find and Spell calls see the new folder.
        if (opened) listings_.erase(parentPath);
    }
    if (!opened) {
        if (whyNot) *whyNot = PathOf(folder) + ": " + why;
        return nullptr;
    }
    // Map elements never move, and each folder is held by a unique_ptr, so the returned pointer
    // stays valid until RemoveFolder erases it.
    return folders_.emplace(folder, std::make_unique<TargetFolder>(std::move(*opened))).first->second.get();
}

TargetFolder::FolderRemoval InstallTree::RemoveFolder(const std::string& folder, std::string* whyNot) {
    // The top itself, or a folder whose parent cannot be opened, is reported as Removed, meaning
    // not there.
    const TargetFolder* parent = folder.empty() ? nullptr : Folder(ParentOf(folder), false, nullptr, nullptr);
    if (!parent) return TargetFolder::FolderRemoval::Removed;
    const TargetFolder::FolderRemoval removal = parent->RemoveFolder(Utf8ToFileName(NameOf(folder)), whyNot);
    if (removal == TargetFolder::FolderRemoval::Removed) {
        // The removed folder and every cached folder below it are dropped, so that Folder hands
        // out no handle to them.
        for (auto it = folders_.begin(); it != folders_.end();)
            it = it->first == folder || it->first.starts_with(folder + "/") ? folders_.erase(it) : std::next(it);
        // Both the parent's listing, which named the folder, and the folder's own listing are
        // dropped.
        listings_.erase(ParentOf(folder));
        listings_.erase(folder);
    }
    return removal;
}

} // namespace lintara
