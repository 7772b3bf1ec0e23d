/*
 * Implements TargetFolder and NewFile on POSIX with descriptor-relative calls (openat, fstatat,
 * mkdirat, renameat), so every name is taken in the folder's open descriptor and not through a
 * symbolic link. Create opens a fresh temporary file exclusively, and the NewFile keeps its own
 * duplicate of the folder descriptor, so it can outlive the TargetFolder. Write, Finish and Commit
 * come in that order: Finish closes the write descriptor, and Commit renames the temporary name to
 * the final one. Discard runs on destruction and before a move-assignment, and removes the
 * temporary name unless the file was committed.
 */
#include "platform/new_file.h"

#include "platform/file_name.h"
#include "platform/text.h"
#include "platform/utf8.h"

#include <algorithm>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wctype.h>

namespace lintara {

namespace {

int Fd(std::intptr_t handle) { return static_cast<int>(handle); }

// Joins a step's text with the system's text: Failed("cannot write", ENOSPC) gives "cannot write:
// No space left on device".
std::string Failed(const char* what, int error) { return std::string(what) + ": " + std::strerror(error); }

// The name as Windows compares names, letter case aside: each character upper-cased by the
// Unicode table (the C library's, in its C.UTF-8 locale; A to Z alone where that is missing). A
// byte that is no part of a valid UTF-8 character stands for itself.
std::u32string UpperCased(std::string_view name) {
    // The locale is made once, on first use. Where C.UTF-8 is missing it is null, and only a to z
    // are then upper-cased.
    static const locale_t unicode = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    std::u32string out;
    for (std::size_t at = 0; at < name.size();) {
        const std::optional<char32_t> c = DecodeUtf8(name, at);
        if (!c) {
            // An invalid byte becomes 0x110000 plus its value, which lies past the last Unicode
            // code point. It therefore equals only the same byte and never a decoded character.
            out.push_back(0x110000 + static_cast<unsigned char>(name[at++]));
        } else if (unicode) {
            out.push_back(static_cast<char32_t>(::towupper_l(static_cast<wint_t>(*c), unicode)));
        } else {
            out.push_back(*c >= 'a' && *c <= 'z' ? *c - 0x20 : *c);
        }
    }
    return out;
}

bool IsAscii(std::string_view name) {
    return std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// A name for the temporary file of `name`, hidden and telling what it is for.
std::string TemporaryNameFor(const std::string& name, int attempt) {
    // The process id and this atomic counter keep temporary names apart across processes and
    // across files started in this one, even for the same name and from several threads; `attempt`
    // differs on each retry.
    static std::atomic<unsigned> counter{0};
    // A name longer than 64 bytes is left out, so the temporary name does not grow with it: it
    // then reads "..lintara-<pid>-<n>-<attempt>.tmp".
    const std::string shown = name.size() <= 64 ? name : std::string();
    return "." + shown + ".lintara-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
           std::to_string(attempt) + ".tmp";
}

} // namespace

std::optional<TargetFolder> TargetFolder::Open(const std::string& path, std::string* whyNot) {
    std::string folder = path.empty() ? "." : path;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back(); // a slash after a link follows it
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0) {
        if (whyNot) *whyNot = std::strerror(errno);
        return std::nullopt;
    }
    // lstat reports a link as itself, so a link to a folder is refused here rather than followed.
    if (S_ISLNK(info.st_mode) || !S_ISDIR(info.st_mode)) {
        if (whyNot) *whyNot = S_ISLNK(info.st_mode) ? "is a symbolic link" : "is not a folder";
        return std::nullopt;
    }
    // O_NOFOLLOW: a link put in its place since is refused too.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (whyNot) *whyNot = errno == ELOOP ? "is a symbolic link" : std::strerror(errno);
        return std::nullopt;
    }
    // The path is kept as the caller gave it, not the trimmed form.
    return TargetFolder(path, fd);
}

std::optional<TargetFolder> TargetFolder::OpenOrMake(const std::string& path, std::string* whyNot) {
    std::string folder = path;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    struct stat info {};
    // Only a name that is missing (ENOENT) is made. An empty path, anything that exists, and any
    // other lstat error go to Open, which refuses or reports them.
    if (folder.empty() || ::lstat(folder.c_str(), &info) == 0 || errno != ENOENT) return Open(path, whyNot);
    const std::string holder = ContainingFolder(folder);
    const int fd = ::open(holder.empty() ? "." : holder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        // ENOENT for the holder means it is not there either. No level is made above it, and
        // NoFolderToMakeItIn words the reason.
        if (whyNot) *whyNot = error == ENOENT ? NoFolderToMakeItIn(holder) : holder + ": " + std::strerror(error);
        return std::nullopt;
    }
    // Made and opened in the folder opened: a link that takes the name meanwhile is refused.
    const std::string name = folder.substr(FileNameStart(folder));
    // The temporary TargetFolder owns fd and closes it when this statement ends; the subfolder has
    // a descriptor of its own. Its path, PathInFolder(holder, name), is then replaced by the
    // caller's path.
    std::optional<TargetFolder> made = TargetFolder(holder, fd).Subfolder(name, true, whyNot);
    if (made) made->path_ = path;
    return made;
}

TargetFolder::TargetFolder(TargetFolder&& other) noexcept : path_(std::move(other.path_)), handle_(other.handle_) {
    other.handle_ = -1;
}

TargetFolder& TargetFolder::operator=(TargetFolder&& other) noexcept {
    if (this != &other) {
        if (handle_ >= 0) ::close(Fd(handle_));
        path_ = std::move(other.path_);
        handle_ = other.handle_;
        other.handle_ = -1;
    }
    return *this;
}

TargetFolder::~TargetFolder() {
    if (handle_ >= 0) ::close(Fd(handle_));
}

TargetFolder::Entry TargetFolder::Look(const std::string& name) const {
    struct stat info {};
    // AT_SYMLINK_NOFOLLOW reports a link as itself. A name that is not there is Absent, and any
    // other error is Unknown with the system's text.
    if (::fstatat(Fd(handle_), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) return {};
        return {Entry::Kind::Unknown, false, std::strerror(errno)};
    }
    if (S_ISLNK(info.st_mode)) return {Entry::Kind::Link, false, {}};
    if (!S_ISREG(info.st_mode)) return {Entry::Kind::Other, false, {}};
    // Read-only means no write bit for owner, group or others: mode 0444 is read-only, 0644 is
    // not.
    return {Entry::Kind::File, (info.st_mode & 0222) == 0, {}};
}

std::optional<std::string> TargetFolder::NameInOtherCase(const std::string& name, std::string* whyNot) const {
    // A new descriptor of "." is opened because fdopendir takes it over and closedir closes it,
    // which leaves handle_ open.
    const int fd = ::openat(Fd(handle_), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = fd < 0 ? nullptr : ::fdopendir(fd);
    if (!dir) {
        if (whyNot) *whyNot = std::strerror(errno);
        if (fd >= 0) ::close(fd);
        return std::nullopt;
    }
    // Most names are ASCII throughout: those are compared as they stand, which a large folder
    // listed for each of many names needs.
    const bool ascii = IsAscii(name);
    const std::u32string wanted = UpperCased(name);
    std::optional<std::string> found;
    // readdir returns null both at the end and on an error, so errno is cleared first. An error is
    // reported only when no name was found.
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view other = entry->d_name;
        // When both names are ASCII they are compared ignoring ASCII case; otherwise their
        // upper-cased forms are compared. An entry spelled exactly as `name` is passed over.
        const bool same = ascii && IsAscii(other) ? SameIgnoringAsciiCase(other, name) : UpperCased(other) == wanted;
        if (same && other != name) {
            found = std::string(other);
            break;
        }
    }
    const int error = errno;
    ::closedir(dir);
    if (!found && error != 0 && whyNot) *whyNot = std::strerror(error);
    return found;
}

std::optional<TargetFolder> TargetFolder::Subfolder(const std::string& name, bool make, std::string* whyNot) const {
    std::string unsafe;
    if (!IsSafeFileName(name, &unsafe)) {
        if (whyNot) *whyNot = "not a plain folder name: " + unsafe;
        return std::nullopt;
    }
    // EEXIST is not a failure: the existing entry is opened and checked below like any other. Mode
    // 0777 is narrowed by the umask.
    if (make && ::mkdirat(Fd(handle_), name.c_str(), 0777) != 0 && errno != EEXIST) {
        if (whyNot) *whyNot = Failed("cannot make it", errno);
        return std::nullopt;
    }
    const int fd = ::openat(Fd(handle_), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // With O_DIRECTORY a link is refused as no folder (ENOTDIR), though O_NOFOLLOW says ELOOP.
        const int error = errno;
        struct stat info {};
        // ENOTDIR may also mean a plain file, so fstatat without following a link tells whether
        // the name is a link.
        const bool link = error == ELOOP || (error == ENOTDIR &&
                                             ::fstatat(Fd(handle_), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                                             S_ISLNK(info.st_mode));
        if (whyNot) *whyNot = link ? "is a symbolic link" : error == ENOTDIR ? "is not a folder" : std::strerror(error);
        return std::nullopt;
    }
    // The subfolder's path is this folder's path joined with the name.
    return TargetFolder(PathInFolder(path_, name), fd);
}

std::optional<ReadOnlyFile> TargetFolder::OpenFile(const std::string& name, std::string* whyNot) const {
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer, and O_NOCTTY keeps a terminal
    // from becoming the controlling one. Only a regular file passes the fstat check.
    const int fd = ::openat(Fd(handle_), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (whyNot)
            *whyNot = fd < 0 && errno == ELOOP ? "is a symbolic link" : fd < 0 ? std::strerror(errno) : "is not a file";
        if (fd >= 0) ::close(fd);
        return std::nullopt;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return ReadOnlyFile(fd, static_cast<std::uint64_t>(info.st_size));
}

std::optional<NewFile> TargetFolder::Create(const std::string& name, std::string* whyNot) const {
    std::string unsafe;
    if (!IsSafeFileName(name, &unsafe)) {
        if (whyNot) *whyNot = "not a plain file name: " + unsafe;
        return std::nullopt;
    }
    // There are up to 100 tries. Only EEXIST, a name already taken, moves on to the next attempt;
    // any other error ends the loop at once.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string temporary = TemporaryNameFor(name, attempt);
        // A test's failure sets errno to EACCES, so it reads like the system refusing.
        const int fd =
            NewFile::FailsAt(NewFile::Step::Create)
                ? (errno = EACCES, -1)
                : ::openat(Fd(handle_), temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        // O_CREAT with O_EXCL fails when anything already has the name, a link included, so the
        // file opened is always new.
        if (fd >= 0) return NewFile(*this, name, temporary, fd);
        if (errno != EEXIST) break;
    }
    if (whyNot) *whyNot = Failed("cannot create a temporary file", errno);
    return std::nullopt;
}

// The folder descriptor is duplicated, so the NewFile closes only its own copy and does not depend
// on the TargetFolder staying alive.
NewFile::NewFile(const TargetFolder& folder, std::string name, std::string temporaryName, std::intptr_t handle)
    : folder_(::fcntl(Fd(folder.handle_), F_DUPFD_CLOEXEC, 0)), folderPath_(folder.Path()), name_(std::move(name)),
      temporaryName_(std::move(temporaryName)), handle_(handle) {}

NewFile::NewFile(NewFile&& other) noexcept
    : folder_(other.folder_), folderPath_(std::move(other.folderPath_)), name_(std::move(other.name_)),
      temporaryName_(std::move(other.temporaryName_)), handle_(other.handle_), flushed_(other.flushed_),
      committed_(other.committed_) {
    // The moved-from object is left marked committed and without descriptors, so its Discard
    // removes and closes nothing.
    other.folder_ = other.handle_ = -1;
    other.committed_ = true;
}

NewFile& NewFile::operator=(NewFile&& other) noexcept {
    if (this != &other) {
        // What this object held is discarded first, which removes its temporary file unless it was
        // committed.
        Discard();
        folder_ = other.folder_;
        folderPath_ = std::move(other.folderPath_);
        name_ = std::move(other.name_);
        temporaryName_ = std::move(other.temporaryName_);
        handle_ = other.handle_;
        flushed_ = other.flushed_;
        committed_ = other.committed_;
        other.folder_ = other.handle_ = -1;
        other.committed_ = true;
    }
    return *this;
}

NewFile::~NewFile() { Discard(); }

void NewFile::Discard() noexcept {
    if (handle_ >= 0) ::close(Fd(handle_));
    // The temporary name is unlinked through folder_ before that descriptor is closed, so it is
    // removed from the folder that was opened, whatever its path is by now.
    if (!committed_ && folder_ >= 0) ::unlinkat(Fd(folder_), temporaryName_.c_str(), 0);
    if (folder_ >= 0) ::close(Fd(folder_));
    handle_ = folder_ = -1;
}

bool NewFile::Write(const void* data, std::size_t size, std::string* whyNot) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = FailsAt(Step::Write) ? (errno = EIO, -1) : ::write(Fd(handle_), bytes, size);
        // An interrupted write is retried. A short write moves past the bytes written, and the
        // rest is written on the next turn.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that returns zero counts as a failure with EIO, so the loop cannot spin.
            if (whyNot) *whyNot = Failed("cannot write", n < 0 ? errno : EIO);
            return false;
        }
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool NewFile::Finish(Flush flush, std::string* whyNot) {
    // flushed_ records the choice, so that Commit also syncs the folder.
    flushed_ = flush == Flush::ToDisk;
    // Without ToDisk no fsync is made and synced is true. The descriptor is closed even when the
    // sync fails, and a sync error is reported ahead of a close error.
    const bool synced = !flushed_ || (!FailsAt(Step::Sync) && ::fsync(Fd(handle_)) == 0);
    const int syncError = FailsAt(Step::Sync) ? EIO : errno;
    const bool closed = ::close(Fd(handle_)) == 0;
    const int closeError = errno;
    handle_ = -1;
    if (!synced || !closed) {
        if (whyNot) *whyNot = Failed("cannot write it to the disk", synced ? closeError : syncError);
        return false;
    }
    return true;
}

std::optional<ReadOnlyFile> NewFile::ReadBack(std::string* whyNot) const {
    // The file is opened again by its temporary name, through the NewFile's own folder descriptor,
    // and carries the size it has now.
    const int fd = ::openat(Fd(folder_), temporaryName_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0) {
        if (whyNot) *whyNot = Failed("cannot read back what was written", errno);
        if (fd >= 0) ::close(fd);
        return std::nullopt;
    }
    return ReadOnlyFile(fd, static_cast<std::uint64_t>(info.st_size));
}

NewFile::Committed NewFile::Commit(bool replace, std::string* whyNot) {
    const int folder = Fd(folder_);
    const char* from = temporaryName_.c_str();
    const char* to = name_.c_str();
    int result = 0;
    if (FailsAt(Step::Rename)) {
        result = -1, errno = EIO;
    } else if (replace) {
        // renameat replaces any file that has the final name, in one step.
        result = ::renameat(folder, from, folder, to);
    } else {
        // RENAME_NOREPLACE makes the rename fail with EEXIST instead of replacing.
        result = ::renameat2(folder, from, folder, to, RENAME_NOREPLACE);
        if (result != 0 && (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP)) {
            // A file system that cannot rename without replacing: a second link made where none
            // may be, then the temporary name removed.
            result = ::linkat(folder, from, folder, to, 0);
            // linkat also fails with EEXIST when the name is taken, so that case still ends as
            // Exists. On success both names point at the file until the temporary one is removed.
            if (result == 0) ::unlinkat(folder, from, 0);
        }
    }
    if (result != 0) {
        const int error = errno;
        if (whyNot) *whyNot = error == EEXIST ? "it exists by now" : Failed("cannot rename it into place", error);
        // Only EEXIST gives Exists. The temporary file stays in place and is removed when the
        // NewFile is discarded.
        return error == EEXIST ? Committed::Exists : Committed::Failed;
    }
    // From here on, Discard leaves the file where it is.
    committed_ = true;
    // Syncing the folder descriptor puts the rename itself on the disk, after Finish did the same
    // for the contents.
    if (flushed_) ::fsync(folder); // the new name goes to the disk too
    return Committed::Done;
}

} // namespace lintara
