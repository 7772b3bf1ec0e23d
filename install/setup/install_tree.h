#pragma once

#include "platform/new_file.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lintara {

// The installation as an install writes it: folders given by their paths relative to the install
// directory ("/" between their folders, UTF-8), each opened once and never through a link. Names
// are looked up without regard to the letter case of A to Z, so that a name the installation
// holds in other letter case (maps/ for Maps/, dm-foo.ut2 for DM-Foo.ut2) is found and used as it
// is spelled there: no second spelling is ever made, also where the system tells them apart.
class InstallTree {
public:
    static std::optional<InstallTree> Open(const std::string& installDir, std::string* whyNot);

    InstallTree(InstallTree&&) noexcept;
    InstallTree& operator=(InstallTree&&) noexcept;
    ~InstallTree();

    const std::string& Dir() const { return dir_; }

    // What a name holds in a folder.
    enum class Kind { None, File, Folder, Link, Other };
    struct Entry {
        std::string name; // as the folder spells it
        Kind kind = Kind::None;
    };
    // The entry of this name in the folder at `folder` (which must be there), in any letter case:
    // the one spelled exactly so, else the first other. Kind None when there is none.
    Entry Find(const std::string& folder, const std::string& name);

    // A folder's path as the installation spells it: each folder that is there in other letter
    // case spelled as it is, the rest as given. *missing gets how many of its folders (the last
    // ones) are not there; *blocked, a path that is there but no folder (a file or a link), if any.
    std::string Spell(const std::string& folder, std::size_t* missing, std::string* blocked);

    // The folder at the path, which must be spelled as the installation spells it; when `make`,
    // each of its folders that is missing is made, and its path added to *made. Null, with
    // *whyNot, when it cannot be had.
    const TargetFolder* Folder(const std::string& folder, bool make, std::vector<std::string>* made,
                               std::string* whyNot);

    // Removes the folder at the path (spelled as the installation spells it) when it is empty:
    // Removed (or it was not there), NotEmpty, or Failed with *whyNot.
    TargetFolder::FolderRemoval RemoveFolder(const std::string& folder, std::string* whyNot);

    // The path of a file or folder below the install directory, as the system's file functions
    // take it.
    std::string PathOf(const std::string& relative) const;

    // Lets go of what is known of the folders' contents, to see them as they are now.
    void Forget() { listings_.clear(); }

private:
    explicit InstallTree(std::string dir, TargetFolder top);
    // The names of the folder, by their letters lower-cased; null when it cannot be listed.
    const std::multimap<std::string, std::string>* Listing(const std::string& folder);

    std::string dir_;
    std::map<std::string, std::unique_ptr<TargetFolder>> folders_; // by path, "" for the install directory
    std::map<std::string, std::multimap<std::string, std::string>> listings_;
};

// A path's letters A to Z lower-cased: how paths of the installation are compared.
std::string FoldedPath(std::string path);

// The parent folder of a relative path ("" for one at the top), and its last name.
std::string ParentOf(const std::string& relative);
std::string NameOf(const std::string& relative);

} // namespace lintara
