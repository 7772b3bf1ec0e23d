#pragma once

#include "platform/read_only_file.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace lintara {

class NewFile;

// A folder that a program writes new files into, the only way files are written there: never
// through a symbolic link, never under a name that could reach outside the folder, and never
// under the final name before the file is whole. On POSIX the folder stays open, so that every
// name is taken in the folder that was opened, even if its path changes meanwhile.
class TargetFolder {
public:
    // Opens the folder at `path` ("" is the current one). Empty, with *whyNot, when it does not
    // exist, is no folder, is a symbolic link (on Windows any reparse point: a link or a
    // junction), or cannot be opened.
    static std::optional<TargetFolder> Open(const std::string& path, std::string* whyNot);
    // The same, but a folder that is not there is made first when the folder that would hold it
    // (ContainingFolder, used as its path gives it) is there: one level is made, never more, and a
    // link of the folder's name is refused, never followed to make what it names.
    static std::optional<TargetFolder> OpenOrMake(const std::string& path, std::string* whyNot);

    TargetFolder(TargetFolder&& other) noexcept;
    TargetFolder& operator=(TargetFolder&& other) noexcept;
    TargetFolder(const TargetFolder&) = delete;
    TargetFolder& operator=(const TargetFolder&) = delete;
    ~TargetFolder();

    // The path it was opened with.
    const std::string& Path() const { return path_; }

    // What the folder holds under a name, a link not followed.
    struct Entry {
        enum class Kind { Absent, File, Link, Other, Unknown };
        Kind kind = Kind::Absent;
        bool readOnly = false;  // for a file: nobody may write it (Windows: its read-only attribute)
        std::string whyUnknown; // the system's text, for Unknown
    };
    Entry Look(const std::string& name) const;

    // Another name of the folder that is the same as `name` but for letter case, as Windows
    // compares names (where it is the same file); none when there is none. The folder's own
    // entry of exactly this name does not count. Empty with *whyNot set when the folder cannot
    // be listed.
    std::optional<std::string> NameInOtherCase(const std::string& name, std::string* whyNot) const;

    // The folder of this name inside it (which IsSafeFileName must accept), made first when it is
    // not there and `make` says so. Empty, with *whyNot, when it cannot be had or is a symbolic
    // link.
    std::optional<TargetFolder> Subfolder(const std::string& name, bool make, std::string* whyNot) const;

    // Opens the file of this name in the folder for reading, a link not followed.
    std::optional<ReadOnlyFile> OpenFile(const std::string& name, std::string* whyNot) const;

    // Starts a new file that is to have the name `name` (which IsSafeFileName must accept),
    // under a temporary name of its own in the folder. Empty, with *whyNot, when it cannot be.
    std::optional<NewFile> Create(const std::string& name, std::string* whyNot) const;

private:
    friend class NewFile;
    TargetFolder(std::string path, std::intptr_t handle) : path_(std::move(path)), handle_(handle) {}
    // Why OpenOrMake made no folder when the folder that would hold it is not there either.
    static std::string NoFolderToMakeItIn(const std::string& holder);

    std::string path_;
    std::intptr_t handle_ = -1; // POSIX: the open folder
};

// A file being written under a temporary name in its target folder. It takes its final name
// only with Commit; destroyed before that, it removes itself, so that what a run leaves under a
// final name is always whole, and a failed file leaves nothing. Each step's failure is one
// line: "cannot write: No space left on device".
class NewFile {
public:
    enum class Step { Create, Write, Sync, Rename };

    NewFile(NewFile&& other) noexcept;
    NewFile& operator=(NewFile&& other) noexcept;
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;
    ~NewFile();

    // The temporary name, in the target folder.
    const std::string& TemporaryName() const { return temporaryName_; }

    // Appends the bytes.
    bool Write(const void* data, std::size_t size, std::string* whyNot);

    // Ends the writing; no write may follow. With Flush::ToDisk what was written goes to the disk
    // first, and Commit then puts the new name there too, so that the file survives a power loss
    // once renamed (a file not flushed is whole under its name for every program, but a power
    // loss soon after may leave it empty there).
    enum class Flush { ToDisk, No };
    bool Finish(Flush flush, std::string* whyNot);

    // Opens what was written, after Finish, to read it back.
    std::optional<ReadOnlyFile> ReadBack(std::string* whyNot) const;

    // Gives the file, after Finish, its final name. With `replace`, whatever file has that name
    // is replaced in one step; without, a name that exists by now (a file that appeared
    // meanwhile, or anything else) is left as it is and the commit fails with Exists. (On POSIX,
    // a file system that can neither rename without replacing nor make a second link to a file
    // fails such a commit rather than check first and rename after.)
    enum class Committed { Done, Exists, Failed };
    Committed Commit(bool replace, std::string* whyNot);

    // For tests: from now on every new file fails at this step as though the system had refused
    // it, until this is called with none.
    static void FailAt(std::optional<Step> step);

private:
    friend class TargetFolder;
    NewFile(const TargetFolder& folder, std::string name, std::string temporaryName, std::intptr_t handle);
    // Whether a test made this step fail.
    static bool FailsAt(Step step);
    void Discard() noexcept;

    std::intptr_t folder_ = -1; // POSIX: a descriptor of the folder of its own
    std::string folderPath_;
    std::string name_;
    std::string temporaryName_;
    std::intptr_t handle_ = -1; // open for writing until Finish
    bool flushed_ = false;
    bool committed_ = false;
};

} // namespace lintara
