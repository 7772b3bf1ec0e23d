#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace lintara::fixtures {

// Writes archives for tests with libarchive's own writer: the shapes downloads come in, made from
// files the test gives or from the corpus, and hostile ones (names that climb, links, bombs).
// Entries go in the order added; names are written as given, "..", "/" at the start and all.
class ArchiveWriter {
public:
    enum class Format { Zip, SevenZip, Tar, TarGz, TarBz2, TarXz };
    explicit ArchiveWriter(Format format = Format::Zip) : format_(format) {}

    ArchiveWriter& File(std::string path, std::string bytes);
    // A file whose bytes are those of a file on disk, read when the archive is written.
    ArchiveWriter& FileFrom(std::string path, std::filesystem::path source);
    // A file of `size` zero bytes, written a piece at a time: deflated a thousand times over.
    ArchiveWriter& Zeros(std::string path, std::uint64_t size);
    ArchiveWriter& Folder(std::string path);
    ArchiveWriter& Symlink(std::string path, std::string target);
    ArchiveWriter& Hardlink(std::string path, std::string target);
    // Zip: the entries are encrypted (traditional PKWARE encryption) with this password.
    ArchiveWriter& Encrypted(std::string password);
    // Zip: the entries are stored as they are, not deflated.
    ArchiveWriter& Stored();

    std::string Bytes() const;
    // Writes the archive to the path, replacing the file; returns the path.
    std::filesystem::path WriteTo(const std::filesystem::path& path) const;

private:
    struct Entry {
        enum class Kind { File, FileFrom, Zeros, Folder, Symlink, Hardlink } kind;
        std::string path;
        std::string bytes; // the bytes, the source's path or the link's target
        std::uint64_t size = 0;
    };
    Format format_;
    std::vector<Entry> entries_;
    std::string password_;
    bool stored_ = false;
};

} // namespace lintara::fixtures
