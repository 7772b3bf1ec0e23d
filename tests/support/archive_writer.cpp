/*
 * Builds archives in memory for tests with libarchive. Each builder call only appends an Entry to
 * entries_ or sets an option, and returns the writer so calls chain. All the work happens in
 * Bytes: it picks the format and any compression filter, applies the zip options, and opens a
 * writer whose callback appends to a string. It then writes each entry's header and data in the
 * order added, and closes the writer. Sources given to FileFrom are read only then, so they must
 * still exist when Bytes or WriteTo runs.
 */
#include "tests/support/archive_writer.h"

#include "tests/support/files.h"

#include <archive.h>
#include <archive_entry.h>

#include <fstream>
#include <memory>
#include <stdexcept>

namespace lintara::fixtures {

namespace {

// Only statuses below ARCHIVE_WARN (failed or fatal) throw; warnings pass. The message is `what`
// plus libarchive's own error text, or "failed" when it has none.
void Check(struct archive* a, int status, const char* what) {
    if (status < ARCHIVE_WARN)
        throw std::runtime_error(std::string(what) + ": " +
                                 (archive_error_string(a) ? archive_error_string(a) : "failed"));
}

// Write callback for archive_write_open: `out` is the std::string handed to it in Bytes. Returning
// the full size tells libarchive that every byte was taken.
la_ssize_t Append(struct archive*, void* out, const void* data, size_t size) {
    static_cast<std::string*>(out)->append(static_cast<const char*>(data), size);
    return static_cast<la_ssize_t>(size);
}

} // namespace

ArchiveWriter& ArchiveWriter::File(std::string path, std::string bytes) {
    entries_.push_back({Entry::Kind::File, std::move(path), std::move(bytes), 0});
    return *this;
}

ArchiveWriter& ArchiveWriter::FileFrom(std::string path, std::filesystem::path source) {
    // Only the source's path is kept, in the bytes field; Bytes reads the file.
    entries_.push_back({Entry::Kind::FileFrom, std::move(path), source.string(), 0});
    return *this;
}

// No bytes are held: Bytes writes `size` zeros from a fixed buffer.
ArchiveWriter& ArchiveWriter::Zeros(std::string path, std::uint64_t size) {
    entries_.push_back({Entry::Kind::Zeros, std::move(path), {}, size});
    return *this;
}

ArchiveWriter& ArchiveWriter::Folder(std::string path) {
    entries_.push_back({Entry::Kind::Folder, std::move(path), {}, 0});
    return *this;
}

ArchiveWriter& ArchiveWriter::Symlink(std::string path, std::string target) {
    entries_.push_back({Entry::Kind::Symlink, std::move(path), std::move(target), 0});
    return *this;
}

ArchiveWriter& ArchiveWriter::Hardlink(std::string path, std::string target) {
    entries_.push_back({Entry::Kind::Hardlink, std::move(path), std::move(target), 0});
    return *this;
}

// An empty password leaves the archive unencrypted, since Bytes tests for emptiness.
ArchiveWriter& ArchiveWriter::Encrypted(std::string password) {
    password_ = std::move(password);
    return *this;
}

ArchiveWriter& ArchiveWriter::Stored() {
    stored_ = true;
    return *this;
}

std::string ArchiveWriter::Bytes() const {
    std::string out;
    // The handle is owned so that archive_write_free runs even when a Check throws part way
    // through.
    const std::unique_ptr<struct archive, int (*)(struct archive*)> owned(archive_write_new(), archive_write_free);
    struct archive* a = owned.get();
    // All four tar kinds share the pax restricted format; the compressed ones differ only by the
    // filter added next.
    switch (format_) {
    case Format::Zip: Check(a, archive_write_set_format_zip(a), "zip"); break;
    case Format::SevenZip: Check(a, archive_write_set_format_7zip(a), "7z"); break;
    case Format::Tar:
    case Format::TarGz:
    case Format::TarBz2:
    case Format::TarXz: Check(a, archive_write_set_format_pax_restricted(a), "tar"); break;
    }
    if (format_ == Format::TarGz) Check(a, archive_write_add_filter_gzip(a), "gzip");
    if (format_ == Format::TarBz2) Check(a, archive_write_add_filter_bzip2(a), "bzip2");
    if (format_ == Format::TarXz) Check(a, archive_write_add_filter_xz(a), "xz");
    if (stored_) Check(a, archive_write_set_options(a, "zip:compression=store"), "store");
    if (!password_.empty()) {
        Check(a, archive_write_set_options(a, "zip:encryption=zipcrypt"), "encryption");
        Check(a, archive_write_set_passphrase(a, password_.c_str()), "password");
    }
    // With 1, the output is not padded out to a full block and ends where the archive's data ends.
    archive_write_set_bytes_in_last_block(a, 1);
    // No open or close callbacks are needed: every block goes through Append into `out`.
    Check(a, archive_write_open(a, &out, nullptr, Append, nullptr), "open");
    for (const Entry& entry : entries_) {
        const std::unique_ptr<struct archive_entry, void (*)(struct archive_entry*)> header(archive_entry_new(),
                                                                                            archive_entry_free);
        archive_entry_set_pathname(header.get(), entry.path.c_str());
        // Every entry gets the same fixed time rather than the clock's.
        archive_entry_set_mtime(header.get(), 1'000'000'000, 0);
        std::string bytes = entry.bytes;
        // For FileFrom the bytes field holds the source path. value() throws when the file cannot
        // be opened.
        if (entry.kind == Entry::Kind::FileFrom) bytes = ReadFile(entry.bytes).value();
        switch (entry.kind) {
        case Entry::Kind::File:
        case Entry::Kind::FileFrom:
            archive_entry_set_filetype(header.get(), AE_IFREG);
            archive_entry_set_perm(header.get(), 0644);
            // The size in the header must equal the bytes written below.
            archive_entry_set_size(header.get(), static_cast<la_int64_t>(bytes.size()));
            break;
        case Entry::Kind::Zeros:
            archive_entry_set_filetype(header.get(), AE_IFREG);
            archive_entry_set_perm(header.get(), 0644);
            archive_entry_set_size(header.get(), static_cast<la_int64_t>(entry.size));
            break;
        case Entry::Kind::Folder:
            archive_entry_set_filetype(header.get(), AE_IFDIR);
            archive_entry_set_perm(header.get(), 0755);
            break;
        case Entry::Kind::Symlink:
            archive_entry_set_filetype(header.get(), AE_IFLNK);
            archive_entry_set_perm(header.get(), 0777);
            archive_entry_set_symlink(header.get(), entry.bytes.c_str());
            break;
        case Entry::Kind::Hardlink:
            // A hard link is written as a regular entry with the link's target and size 0; no data
            // follows it.
            archive_entry_set_filetype(header.get(), AE_IFREG);
            archive_entry_set_perm(header.get(), 0644);
            archive_entry_set_hardlink(header.get(), entry.bytes.c_str());
            archive_entry_set_size(header.get(), 0);
            break;
        }
        Check(a, archive_write_header(a, header.get()), "header");
        if (entry.kind == Entry::Kind::File || entry.kind == Entry::Kind::FileFrom) {
            // Empty files write no data. A negative result is turned into a throw through Check,
            // which reports the archive's error text.
            if (!bytes.empty() && archive_write_data(a, bytes.data(), bytes.size()) < 0)
                Check(a, ARCHIVE_FATAL, "data");
        } else if (entry.kind == Entry::Kind::Zeros) {
            // Zeros go out in pieces of at most 1 MiB. For example, 2.5 MiB is written as 1 MiB, 1
            // MiB, then 0.5 MiB.
            const std::string zeros(1 << 20, '\0');
            for (std::uint64_t left = entry.size; left > 0;) {
                const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, zeros.size()));
                if (archive_write_data(a, zeros.data(), n) < 0) Check(a, ARCHIVE_FATAL, "data");
                left -= n;
            }
        }
        Check(a, archive_write_finish_entry(a), "entry");
    }
    // Closing flushes the filters and the format's trailer into `out`, so it must come before the
    // return.
    Check(a, archive_write_close(a), "close");
    return out;
}

std::filesystem::path ArchiveWriter::WriteTo(const std::filesystem::path& path) const {
    WriteFile(path, Bytes());
    return path;
}

} // namespace lintara::fixtures
