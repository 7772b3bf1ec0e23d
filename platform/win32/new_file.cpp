/*
 * Implements, with the Win32 file calls, a folder object that looks at, creates, renames and
 * removes entries by plain name, and a file being written that reaches its final name only on
 * commit. TargetFolder keeps its path and joins it with each name through PathInFolder. Create
 * opens a new temporary file beside the target and hands it to a NewFile. That file is written
 * with Write, closed with Finish, optionally checked with ReadBack, then renamed into place with
 * Commit or left where it is with Keep. Discard, run by the destructor and by move assignment,
 * deletes the temporary file unless it was marked committed.
 */
#include "platform/new_file.h"

#include "platform/file_name.h"
#include "platform/system_error.h"
#include "platform/win32/handle.h"
#include "platform/win32/separator.h"

#include <windows.h>

#include <atomic>

namespace lintara {

namespace {

constexpr std::intptr_t kNoHandle = -1; // INVALID_HANDLE_VALUE

// Puts what was being done in front of the system's text, as in "cannot rename it: " followed by
// the message.
std::string Failed(const char* what, DWORD error) { return std::string(what) + ": " + SystemErrorText(error); }

// Both codes mean the entry is not there: either the file is missing or a folder on the way to it
// is.
bool IsAbsent(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

// A name for the temporary file of `name`, telling what it is for.
std::string TemporaryNameFor(const std::string& name, int attempt) {
    // One counter for the whole process, and atomic, so two threads creating temporaries at once
    // take different numbers.
    static std::atomic<unsigned> counter{0};
    // A name longer than 64 characters is left out to keep the temporary name short; for "a.txt",
    // process 1234, counter 0 and attempt 0 the result is ".a.txt.lintara-1234-0-0.tmp".
    const std::string shown = name.size() <= 64 ? name : std::string();
    return "." + shown + ".lintara-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(counter++) + "-" +
           std::to_string(attempt) + ".tmp";
}

} // namespace

std::optional<TargetFolder> TargetFolder::Open(const std::string& path, std::string* whyNot) {
    std::string folder = path.empty() ? "." : path;
    // A separator at the end is dropped but from a root ("C:\", "\").
    while (folder.size() > 1 && IsSeparator(folder.back()) && folder[folder.size() - 2] != ':') folder.pop_back();
    // These are the attributes of the name itself, so a symbolic link or junction shows
    // FILE_ATTRIBUTE_REPARSE_POINT and is refused below.
    const DWORD attributes = ::GetFileAttributesA(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        if (whyNot) *whyNot = SystemErrorText(::GetLastError());
        return std::nullopt;
    }
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        if (whyNot) *whyNot = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) ? "is a symbolic link" : "is not a folder";
        return std::nullopt;
    }
    return TargetFolder(path, kNoHandle);
}

std::optional<TargetFolder> TargetFolder::OpenOrMake(const std::string& path, std::string* whyNot) {
    // The same trimming as in Open: "C:\games\" is looked up as "C:\games", while "C:\" keeps its
    // separator.
    std::string folder = path;
    while (folder.size() > 1 && IsSeparator(folder.back()) && folder[folder.size() - 2] != ':') folder.pop_back();
    // A link's own attributes: one of the folder's name, even one that leads nowhere, is refused by Open.
    if (folder.empty() || ::GetFileAttributesA(folder.c_str()) != INVALID_FILE_ATTRIBUTES ||
        !IsAbsent(::GetLastError()))
        return Open(path, whyNot);
    // A folder is made only inside a folder that exists; an empty holder means the current folder.
    const std::string holder = ContainingFolder(folder);
    const DWORD attributes = ::GetFileAttributesA(holder.empty() ? "." : holder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        if (whyNot)
            *whyNot = IsAbsent(error) ? NoFolderToMakeItIn(holder) : holder + ": " + SystemErrorText(error);
        return std::nullopt;
    }
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        if (whyNot) *whyNot = holder + ": is not a folder";
        return std::nullopt;
    }
    // ERROR_ALREADY_EXISTS is accepted because the folder may have been made since it was looked
    // up; the final Open still refuses a link or a non-folder standing there.
    if (!::CreateDirectoryA(folder.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) {
        if (whyNot) *whyNot = Failed("cannot make it", ::GetLastError());
        return std::nullopt;
    }
    return Open(path, whyNot);
}

TargetFolder::TargetFolder(TargetFolder&& other) noexcept : path_(std::move(other.path_)), handle_(other.handle_) {}

TargetFolder& TargetFolder::operator=(TargetFolder&& other) noexcept {
    path_ = std::move(other.path_);
    return *this;
}

TargetFolder::~TargetFolder() = default;

// Looks at the name without opening it: a default Entry when it is absent, Unknown with the
// system's text on other failures, Link for any reparse point, Other for a folder, and File with
// its read-only flag.
TargetFolder::Entry TargetFolder::Look(const std::string& name) const {
    const DWORD attributes = ::GetFileAttributesA(PathInFolder(path_, name).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        if (IsAbsent(error)) return {};
        return {Entry::Kind::Unknown, false, SystemErrorText(error)};
    }
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return {Entry::Kind::Link, false, {}};
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return {Entry::Kind::Other, false, {}};
    return {Entry::Kind::File, (attributes & FILE_ATTRIBUTE_READONLY) != 0, {}};
}

std::optional<std::string> TargetFolder::NameInOtherCase(const std::string& name, std::string* whyNot) const {
    // The system's own search, which compares names as the file system does, without regard to
    // letter case (and finds a short 8.3 name too, which is the same file as well).
    WIN32_FIND_DATAA data{};
    const HANDLE search = ::FindFirstFileA(PathInFolder(path_, name).c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (!IsAbsent(error) && whyNot) *whyNot = SystemErrorText(error);
        return std::nullopt;
    }
    ::FindClose(search);
    // An exact match gives no value, so any returned name differs from the one asked for. Absence
    // also gives no value, but leaves whyNot untouched, which tells it apart from a failure.
    if (name == data.cFileName) return std::nullopt;
    return std::string(data.cFileName);
}

std::optional<TargetFolder> TargetFolder::Subfolder(const std::string& name, bool make, std::string* whyNot) const {
    std::string unsafe;
    // The name is checked with IsSafeFileName before it is joined to the path, and its reason for
    // refusing is passed on.
    if (!IsSafeFileName(name, &unsafe)) {
        if (whyNot) *whyNot = "not a plain folder name: " + unsafe;
        return std::nullopt;
    }
    const std::string path = PathInFolder(path_, name);
    // With make, an entry that already exists is accepted; Open then refuses it if it is a link or
    // not a folder.
    if (make && !::CreateDirectoryA(path.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) {
        if (whyNot) *whyNot = Failed("cannot make it", ::GetLastError());
        return std::nullopt;
    }
    return Open(path, whyNot);
}

std::optional<ReadOnlyFile> TargetFolder::OpenFile(const std::string& name, std::string* whyNot) const {
    // A link is opened as itself, to be refused.
    const HANDLE handle = ::CreateFileA(PathInFolder(path_, name).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        if (whyNot) *whyNot = SystemErrorText(::GetLastError());
        return std::nullopt;
    }
    // The checks run on the open handle, so they concern the object actually opened and not a name
    // that could since point elsewhere.
    BY_HANDLE_FILE_INFORMATION info{};
    const char* refused = nullptr;
    // The first failing check decides the message. Every refusal closes the handle before
    // returning.
    if (!::GetFileInformationByHandle(handle, &info))
        refused = "cannot be looked at";
    else if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        refused = "is a symbolic link";
    else if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || ::GetFileType(handle) != FILE_TYPE_DISK)
        refused = "is not a file";
    if (refused) {
        ::CloseHandle(handle);
        if (whyNot) *whyNot = refused;
        return std::nullopt;
    }
    // The size is built from its two 32-bit halves: high 1 and low 5 give 4294967301 bytes.
    const std::uint64_t size = std::uint64_t{info.nFileSizeHigh} << 32 | info.nFileSizeLow;
    return ReadOnlyFile(reinterpret_cast<std::intptr_t>(handle), size);
}

std::optional<NewFile> TargetFolder::Create(const std::string& name, std::string* whyNot) const {
    std::string unsafe;
    if (!IsSafeFileName(name, &unsafe)) {
        if (whyNot) *whyNot = "not a plain file name: " + unsafe;
        return std::nullopt;
    }
    DWORD error = ERROR_ACCESS_DENIED;
    // CREATE_NEW fails when the name is taken, and only that failure leads to another try with a
    // new name, up to 100 tries. Any other error ends the loop, and the message reports the last
    // error seen.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string temporary = TemporaryNameFor(name, attempt);
        // When NewFile::FailsAt reports this step, no file is opened and the attempt counts as
        // refused with ERROR_ACCESS_DENIED.
        const bool refused = NewFile::FailsAt(NewFile::Step::Create);
        const HANDLE file = refused ? INVALID_HANDLE_VALUE
                                    : ::CreateFileA(PathInFolder(path_, temporary).c_str(), GENERIC_WRITE, 0, nullptr,
                                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        // The NewFile keeps both names; the file takes the final name only through Commit.
        if (file != INVALID_HANDLE_VALUE) return NewFile(*this, name, temporary, reinterpret_cast<std::intptr_t>(file));
        error = refused ? ERROR_ACCESS_DENIED : ::GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
    }
    if (whyNot) *whyNot = Failed("cannot create a temporary file", error);
    return std::nullopt;
}

// Creates the file directly under its final name, once and with no retry. Its temporary name is
// the final name itself, so discarding before Keep or Commit deletes the file under that name.
std::optional<NewFile> TargetFolder::CreateStaged(const std::string& name, std::string* whyNot) const {
    std::string unsafe;
    if (!IsSafeFileName(name, &unsafe)) {
        if (whyNot) *whyNot = "not a plain file name: " + unsafe;
        return std::nullopt;
    }
    const bool refused = NewFile::FailsAt(NewFile::Step::Create);
    const HANDLE file = refused ? INVALID_HANDLE_VALUE
                                : ::CreateFileA(PathInFolder(path_, name).c_str(), GENERIC_WRITE, 0, nullptr,
                                                CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = refused ? ERROR_ACCESS_DENIED : ::GetLastError();
        if (whyNot) *whyNot = Failed("cannot create a temporary file", error);
        return std::nullopt;
    }
    return NewFile(*this, name, name, reinterpret_cast<std::intptr_t>(file));
}

TargetFolder::Renamed TargetFolder::Rename(const std::string& from, const std::string& to, bool replace,
                                           std::string* whyNot) const {
    const std::string source = PathInFolder(path_, from), target = PathInFolder(path_, to);
    const bool refused = NewFile::FailsAt(NewFile::Step::Rename);
    // With MOVEFILE_WRITE_THROUGH the call returns only once the move is on the disk. Without
    // replace, an existing target makes the move fail.
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
    if (!refused && ::MoveFileExA(source.c_str(), target.c_str(), flags)) return Renamed::Done;
    const DWORD error = refused ? ERROR_ACCESS_DENIED : ::GetLastError();
    // Either code means the target has appeared, and this is reported as Exists rather than
    // Failed.
    const bool exists = error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS;
    if (whyNot) *whyNot = exists ? "it exists by now" : Failed("cannot rename it", error);
    return exists ? Renamed::Exists : Renamed::Failed;
}

bool TargetFolder::Remove(const std::string& name, std::string* whyNot) const {
    const bool refused = NewFile::FailsAt(NewFile::Step::Remove);
    if (!refused && ::DeleteFileA(PathInFolder(path_, name).c_str())) return true;
    const DWORD error = refused ? ERROR_ACCESS_DENIED : ::GetLastError();
    // A name that is already gone counts as removed, so removing it twice succeeds.
    if (IsAbsent(error)) return true;
    if (whyNot) *whyNot = Failed("cannot remove it", error);
    return false;
}

TargetFolder::FolderRemoval TargetFolder::RemoveFolder(const std::string& name, std::string* whyNot) const {
    if (::RemoveDirectoryA(PathInFolder(path_, name).c_str())) return FolderRemoval::Removed;
    const DWORD error = ::GetLastError();
    if (IsAbsent(error)) return FolderRemoval::Removed;
    // A folder that still holds entries is reported on its own, with no message, so a caller can
    // leave it in place.
    if (error == ERROR_DIR_NOT_EMPTY) return FolderRemoval::NotEmpty;
    if (whyNot) *whyNot = Failed("cannot remove it", error);
    return FolderRemoval::Failed;
}

std::optional<std::vector<std::string>> TargetFolder::Names(std::string* whyNot) const {
    WIN32_FIND_DATAA data{};
    const HANDLE search = ::FindFirstFileA(PathInFolder(path_, "*").c_str(), &data);
    std::vector<std::string> names;
    if (search == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND) return names;
        if (whyNot) *whyNot = SystemErrorText(error);
        return std::nullopt;
    }
    do {
        const std::string name = data.cFileName;
        if (name != "." && name != "..") names.push_back(name);
    } while (::FindNextFileA(search, &data));
    // The loop ends when FindNextFileA fails, and only ERROR_NO_MORE_FILES means the list is
    // complete. The error is read before FindClose, which could change it.
    const DWORD error = ::GetLastError();
    ::FindClose(search);
    if (error != ERROR_NO_MORE_FILES) {
        if (whyNot) *whyNot = SystemErrorText(error);
        return std::nullopt;
    }
    return names;
}

// Closes the file and marks it committed, so it stays under its temporary name and Discard leaves
// it.
void NewFile::Keep() {
    if (handle_ != kNoHandle) ::CloseHandle(AsHandle(handle_));
    handle_ = kNoHandle;
    committed_ = true;
}

NewFile::NewFile(const TargetFolder& folder, std::string name, std::string temporaryName, std::intptr_t handle)
    : folderPath_(folder.Path()), name_(std::move(name)), temporaryName_(std::move(temporaryName)), handle_(handle) {}

NewFile::NewFile(NewFile&& other) noexcept
    : folderPath_(std::move(other.folderPath_)), name_(std::move(other.name_)),
      temporaryName_(std::move(other.temporaryName_)), handle_(other.handle_), flushed_(other.flushed_),
      committed_(other.committed_) {
    // The moved-from object has no handle and counts as committed, so its own Discard neither
    // closes nor deletes what is now owned here.
    other.handle_ = kNoHandle;
    other.committed_ = true;
}

NewFile& NewFile::operator=(NewFile&& other) noexcept {
    if (this != &other) {
        // The file this object held is closed, and deleted unless committed, before the other's
        // file is taken over.
        Discard();
        folderPath_ = std::move(other.folderPath_);
        name_ = std::move(other.name_);
        temporaryName_ = std::move(other.temporaryName_);
        handle_ = other.handle_;
        flushed_ = other.flushed_;
        committed_ = other.committed_;
        other.handle_ = kNoHandle;
        other.committed_ = true;
    }
    return *this;
}

NewFile::~NewFile() { Discard(); }

// Once it has run, the handle is gone and committed_ is set, so a second run does nothing. A
// failed delete is not reported.
void NewFile::Discard() noexcept {
    if (handle_ != kNoHandle) ::CloseHandle(AsHandle(handle_));
    handle_ = kNoHandle;
    if (!committed_) ::DeleteFileA(PathInFolder(folderPath_, temporaryName_).c_str());
    committed_ = true;
}

bool NewFile::Write(const void* data, std::size_t size, std::string* whyNot) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        // No single call asks for more than 0x40000000 bytes. For 0x50000000 bytes, the first call
        // asks for 0x40000000 and, if all of it is written, the next asks for 0x10000000.
        const DWORD ask = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
        DWORD written = 0;
        const bool refused = FailsAt(Step::Write);
        // A call that writes nothing counts as a failure, which keeps the loop from spinning
        // forever.
        if (refused || !::WriteFile(AsHandle(handle_), bytes, ask, &written, nullptr) || written == 0) {
            if (whyNot) *whyNot = Failed("cannot write", refused ? ERROR_DISK_FULL : ::GetLastError());
            return false;
        }
        bytes += written;
        size -= written;
    }
    return true;
}

bool NewFile::Finish(Flush flush, std::string* whyNot) {
    flushed_ = flush == Flush::ToDisk;
    const bool refused = flushed_ && FailsAt(Step::Sync);
    const bool flushed = !flushed_ || (!refused && ::FlushFileBuffers(AsHandle(handle_)));
    // Taken before CloseHandle, which would overwrite the last error. A failed flush is reported
    // in preference to a failed close.
    const DWORD error = refused ? ERROR_WRITE_FAULT : ::GetLastError();
    const bool closed = ::CloseHandle(AsHandle(handle_));
    const DWORD closeError = ::GetLastError();
    // The handle is given up whether or not the close worked, so Discard never closes it a second
    // time.
    handle_ = kNoHandle;
    if (!flushed || !closed) {
        if (whyNot) *whyNot = Failed("cannot write it to the disk", flushed ? closeError : error);
        return false;
    }
    return true;
}

// The write handle was opened with no sharing, so reading back works only after Finish has closed
// it.
std::optional<ReadOnlyFile> NewFile::ReadBack(std::string* whyNot) const {
    std::string failure;
    std::optional<ReadOnlyFile> file = ReadOnlyFile::Open(PathInFolder(folderPath_, temporaryName_), &failure);
    if (!file && whyNot) *whyNot = "cannot read back what was written: " + failure;
    return file;
}

NewFile::Committed NewFile::Commit(bool replace, std::string* whyNot) {
    const std::string from = PathInFolder(folderPath_, temporaryName_), to = PathInFolder(folderPath_, name_);
    // Write-through is asked for only when Finish flushed the file to disk.
    const DWORD flags = (flushed_ ? MOVEFILE_WRITE_THROUGH : 0) | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
    const bool refused = FailsAt(Step::Rename);
    if (refused || !::MoveFileExA(from.c_str(), to.c_str(), flags)) {
        const DWORD error = refused ? ERROR_ACCESS_DENIED : ::GetLastError();
        const bool exists = error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS;
        if (whyNot) *whyNot = exists ? "it exists by now" : Failed("cannot rename it into place", error);
        return exists ? Committed::Exists : Committed::Failed;
    }
    // Set only on success, so after a failed Commit, Discard still removes the temporary file.
    committed_ = true;
    return Committed::Done;
}

} // namespace lintara
