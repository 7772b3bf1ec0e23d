#pragma once

#include "install/sources/random_access_input.h"
#include "install/sources/source.h"

#include <memory>

namespace lintara {

// An archive read through libarchive: zip, 7z, rar (versions 4 and 5) and tar, a tar also
// compressed with gzip, bzip2 or xz, as far as the library was built with each of them; no other
// program is ever started to read one. The bytes come from the input at any position (a zip's
// central directory and a 7z's header lie at the end), read and inflated as they are asked for:
// neither the archive nor an entry is ever held whole in memory.
class ArchiveSource final : public Source {
public:
    explicit ArchiveSource(std::unique_ptr<RandomAccessInput> input);
    ~ArchiveSource() override;

    bool Walk(const Visit& visit, std::string* whyNot) override;
    std::uint64_t BytesRead() const override;

private:
    struct Reading;
    std::unique_ptr<RandomAccessInput> input_;
    std::unique_ptr<Reading> reading_; // the walk at hand
};

} // namespace lintara
