#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace lintara {

// One entry of a download's source (an archive, an installer file, a folder, a single file), as
// the source tells it.
struct SourceEntry {
    enum class Kind {
        File,
        Folder,
        SymbolicLink, // a link to another path (linkTarget)
        HardLink,     // a second name of another entry of the archive (linkTarget)
        Other,        // a device, a pipe, a socket: nothing that holds a file's bytes
    };
    Kind kind = Kind::File;
    std::string path; // as the source writes it, "/" or "\" between its folders; UTF-8 where it can be
    std::string linkTarget;
    std::optional<std::uint64_t> size; // as the source claims it, which only its bytes prove
    bool encrypted = false;            // its bytes cannot be read without a password
    bool installerOwn = false;         // an installer file's own (its Manifest.ini): never installed
};

// The bytes of one file entry, read forward once.
class EntryData {
public:
    virtual ~EntryData() = default;
    // Reads up to `size` bytes into `buffer`; *got is 0 at the end of the entry. False, with
    // *whyNot (the reader's words: "unsupported compression method", "read failed: ..."), when
    // they cannot be read.
    virtual bool Read(std::uint8_t* buffer, std::size_t size, std::size_t* got, std::string* whyNot) = 0;
};

// What a download is made of, read entry by entry in the order the source keeps them; the same
// order every walk.
class Source {
public:
    virtual ~Source() = default;

    // Hands each entry to `visit` with its bytes for a file (null for any other kind); `visit`
    // reads them or not, and returns false to stop the walk. False, with *whyNot, when the source
    // cannot be read on (a broken archive: the reader's words); the entries before were handed on.
    using Visit = std::function<bool(const SourceEntry& entry, EntryData* data)>;
    virtual bool Walk(const Visit& visit, std::string* whyNot) = 0;

    // How many bytes of the source itself the last walk has read so far: for an archive its
    // compressed bytes, to tell a bomb by how much more it gives.
    virtual std::uint64_t BytesRead() const = 0;
};

} // namespace lintara
