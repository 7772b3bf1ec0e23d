/*
 * Makes a nameless temporary file in $TMPDIR or /tmp, appends bytes to it and reads them back at
 * any offset. Write appends with pwrite at size_, the count written so far, so appends do not
 * depend on the descriptor's position. ReadAt uses ReadOnlyFile::ReadAtOf on the same descriptor.
 * Moves set the source's descriptor to -1, so only one object closes it.
 */
#include "platform/scratch_file.h"

#include "platform/file_error.h"
#include "platform/posix/home_folder.h"
#include "platform/read_only_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace lintara {

namespace {

int Fd(std::intptr_t handle) { return static_cast<int>(handle); }

// $TMPDIR when it names a folder, else /tmp.
std::string TemporaryFolder() {
    std::string folder = FolderFromEnvironment("TMPDIR");
    return folder.empty() ? "/tmp" : folder;
}

} // namespace

std::optional<ScratchFile> ScratchFile::Create(std::string* whyNot) {
    const std::string folder = TemporaryFolder();
    // A file without a name where the system makes one; else one named, and its name removed at once.
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) {
        std::string name = folder + "/.lintara-scratch-XXXXXX";
        // mkostemp fills the six X with a unique suffix and creates the file exclusively, with
        // mode 0600.
        fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd >= 0) ::unlink(name.c_str());
    }
    if (fd < 0) {
        if (whyNot) *whyNot = "cannot make a temporary file in " + folder + ": " + std::strerror(errno);
        return std::nullopt;
    }
    return ScratchFile(fd);
}

ScratchFile::ScratchFile(ScratchFile&& other) noexcept : handle_(other.handle_), size_(other.size_) {
    other.handle_ = -1;
}

ScratchFile& ScratchFile::operator=(ScratchFile&& other) noexcept {
    if (this != &other) {
        Close();
        handle_ = other.handle_;
        size_ = other.size_;
        other.handle_ = -1;
    }
    return *this;
}

ScratchFile::~ScratchFile() { Close(); }

void ScratchFile::Close() noexcept {
    if (handle_ >= 0) ::close(Fd(handle_));
    handle_ = -1;
}

bool ScratchFile::Write(const void* data, std::size_t size, std::string* whyNot) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        // A partial write moves bytes, size and size_ on together, and the loop writes the rest.
        const ssize_t n = ::pwrite(Fd(handle_), bytes, size, static_cast<off_t>(size_));
        if (n < 0 && errno == EINTR) continue;
        // A write of zero bytes would repeat forever, so it is reported as EIO.
        if (n <= 0) {
            if (whyNot) *whyNot = std::string("cannot write a temporary file: ") + std::strerror(n < 0 ? errno : EIO);
            return false;
        }
        bytes += n;
        size -= static_cast<std::size_t>(n);
        size_ += static_cast<std::uint64_t>(n);
    }
    return true;
}

std::size_t ScratchFile::ReadAt(std::uint64_t position, std::uint8_t* buffer, std::size_t size) const {
    return ReadOnlyFile::ReadAtOf(handle_, position, buffer, size);
}

} // namespace lintara
