/*
 * Walks the entries of an archive that libarchive reads from a RandomAccessInput. Walk builds a
 * Reading, which owns the libarchive reader and supplies its block, skip and seek callbacks from
 * the input at its own position. Each header becomes a SourceEntry passed to the visitor. A
 * regular file's entry also comes with the Reading, whose Read pulls that entry's bytes. The
 * Reading stays in reading_ after Walk, so BytesRead reports the last walk's total.
 */
#include "install/sources/archive_source.h"

#include "platform/file_error.h"

#include <archive.h>
#include <archive_entry.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <new>
#include <vector>

namespace lintara {

namespace {

// One buffer of this size per Reading, reused for every block, so the pointer given to libarchive
// holds only until the next read.
constexpr std::size_t kReadBlock = 256 * 1024;

// A filter is taken only when the library reads it itself: where it lacks one, libarchive would
// start an outside program (bzip2, xz) instead, which is never wanted.
using AddFilter = int (*)(struct archive*);
// Adds the filter to a throwaway reader. Any result but ARCHIVE_OK counts as the library not
// reading it itself.
bool ReadsItself(AddFilter add) {
    struct archive* probe = archive_read_new();
    if (!probe) return false;
    const bool itself = add(probe) == ARCHIVE_OK;
    archive_read_free(probe);
    return itself;
}

void AddFormats(struct archive* a) {
    archive_read_support_format_zip(a);
    archive_read_support_format_7zip(a);
    archive_read_support_format_rar(a);
    archive_read_support_format_rar5(a);
    archive_read_support_format_tar(a);
    // The probe runs once, on the first call, as a function-local static. Later readers reuse its
    // result.
    static const std::vector<AddFilter> filters = [] {
        std::vector<AddFilter> own;
        for (AddFilter add : {archive_read_support_filter_gzip, archive_read_support_filter_bzip2,
                              archive_read_support_filter_xz, archive_read_support_filter_lzma})
            if (ReadsItself(add)) own.push_back(add);
        return own;
    }();
    for (AddFilter add : filters) add(a);
}

SourceEntry::Kind KindOf(struct archive_entry* entry) {
    // The hard-link test comes first, so that link is what decides the kind whatever file type the
    // entry gives.
    if (archive_entry_hardlink(entry)) return SourceEntry::Kind::HardLink;
    switch (archive_entry_filetype(entry)) {
    case AE_IFREG:
    case 0: return SourceEntry::Kind::File; // some writers leave the type out of a file's entry
    case AE_IFDIR: return SourceEntry::Kind::Folder;
    case AE_IFLNK: return SourceEntry::Kind::SymbolicLink;
    default: return SourceEntry::Kind::Other;
    }
}

// A null text from libarchive becomes an empty string.
std::string Text(const char* text) { return text ? text : ""; }

} // namespace

// One walk over the archive: the library's reader, and where it is in the input.
struct ArchiveSource::Reading final : EntryData {
    RandomAccessInput& input;
    struct archive* archive = nullptr;
    // Where the next ReadAt starts. Skip and Seek move it too.
    std::uint64_t position = 0;
    // Counts only bytes actually read, not skipped or sought over.
    std::uint64_t read = 0;
    std::unique_ptr<std::uint8_t[]> block = std::make_unique<std::uint8_t[]>(kReadBlock);

    explicit Reading(RandomAccessInput& in) : input(in) {}
    ~Reading() override {
        if (archive) archive_read_free(archive);
    }

    std::string Error() const {
        const char* text = archive_error_string(archive);
        return text ? text : "the archive cannot be read";
    }

    // Reads the current entry's data. *got is set only on success, and 0 there means the entry has
    // ended.
    bool Read(std::uint8_t* buffer, std::size_t size, std::size_t* got, std::string* whyNot) override {
        const la_ssize_t n = archive_read_data(archive, buffer, size);
        if (n < 0) {
            if (whyNot) *whyNot = Error();
            return false;
        }
        *got = static_cast<std::size_t>(n);
        return true;
    }

    static la_ssize_t ReadBlock(struct archive* a, void* self, const void** buffer) {
        auto* r = static_cast<Reading*>(self);
        try {
            // A short or zero count goes straight to libarchive, which takes zero as the input's
            // end. A FileError becomes a libarchive error, so the walk fails with its text.
            const std::size_t n = r->input.ReadAt(r->position, r->block.get(), kReadBlock);
            r->position += n;
            r->read += n;
            *buffer = r->block.get();
            return static_cast<la_ssize_t>(n);
        } catch (const FileError& error) {
            archive_set_error(a, EIO, "%s", error.what());
            return -1;
        }
    }
    static la_int64_t Skip(struct archive*, void* self, la_int64_t request) {
        auto* r = static_cast<Reading*>(self);
        const std::uint64_t left = r->input.Size() > r->position ? r->input.Size() - r->position : 0;
        // The skip is clamped to what is left, and a negative request skips nothing. With size
        // 100, position 90 and a request of 50, it skips 10 and returns 10.
        const std::uint64_t skip = std::min<std::uint64_t>(static_cast<std::uint64_t>(request < 0 ? 0 : request), left);
        r->position += skip;
        return static_cast<la_int64_t>(skip);
    }
    static la_int64_t Seek(struct archive*, void* self, la_int64_t offset, int whence) {
        auto* r = static_cast<Reading*>(self);
        const std::int64_t base = whence == SEEK_SET   ? 0
                                  : whence == SEEK_CUR ? static_cast<std::int64_t>(r->position)
                                                       : static_cast<std::int64_t>(r->input.Size());
        // SEEK_END counts from the input's size. A target past the end is accepted, and only a
        // negative one fails.
        const std::int64_t to = base + offset;
        if (to < 0) return ARCHIVE_FATAL;
        r->position = static_cast<std::uint64_t>(to);
        return static_cast<la_int64_t>(r->position);
    }
};

ArchiveSource::ArchiveSource(std::unique_ptr<RandomAccessInput> input) : input_(std::move(input)) {}

ArchiveSource::~ArchiveSource() = default;

std::uint64_t ArchiveSource::BytesRead() const { return reading_ ? reading_->read : 0; }

bool ArchiveSource::Walk(const Visit& visit, std::string* whyNot) {
    // Replaces any earlier Reading and frees its reader, so BytesRead starts again from 0.
    reading_ = std::make_unique<Reading>(*input_);
    Reading& r = *reading_;
    r.archive = archive_read_new();
    if (!r.archive) throw std::bad_alloc();
    AddFormats(r.archive);
    // Reading lives on the heap behind reading_, so the address given as callback data stays valid
    // for the whole walk.
    archive_read_set_callback_data(r.archive, &r);
    archive_read_set_read_callback(r.archive, &Reading::ReadBlock);
    archive_read_set_skip_callback(r.archive, &Reading::Skip);
    archive_read_set_seek_callback(r.archive, &Reading::Seek);
    if (archive_read_open1(r.archive) != ARCHIVE_OK) {
        if (whyNot) *whyNot = r.Error();
        return false;
    }
    for (;;) {
        struct archive_entry* header = nullptr;
        const int status = archive_read_next_header(r.archive, &header);
        // A header with ARCHIVE_WARN is still visited. Only worse statuses end the walk with an
        // error.
        if (status == ARCHIVE_EOF) return true;
        if (status != ARCHIVE_OK && status != ARCHIVE_WARN) {
            if (whyNot) *whyNot = r.Error();
            return false;
        }
        SourceEntry entry;
        entry.kind = KindOf(header);
        const char* utf8 = archive_entry_pathname_utf8(header);
        // The UTF-8 name is preferred. Otherwise the raw name is used, or "" when there is none.
        entry.path = utf8 ? utf8 : Text(archive_entry_pathname(header));
        if (entry.kind == SourceEntry::Kind::HardLink) entry.linkTarget = Text(archive_entry_hardlink(header));
        if (entry.kind == SourceEntry::Kind::SymbolicLink) entry.linkTarget = Text(archive_entry_symlink(header));
        // size keeps its default when the archive leaves it unset or gives a negative value.
        if (archive_entry_size_is_set(header) && archive_entry_size(header) >= 0)
            entry.size = static_cast<std::uint64_t>(archive_entry_size(header));
        entry.encrypted = archive_entry_is_encrypted(header) != 0;
        // A visitor returning false stops the walk early, and that still counts as success. Only
        // files get the data source.
        if (!visit(entry, entry.kind == SourceEntry::Kind::File ? &r : nullptr)) return true;
    }
}

} // namespace lintara
