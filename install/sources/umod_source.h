#pragma once

#include "install/sources/random_access_input.h"
#include "install/sources/source.h"
#include "install/sources/umod_file.h"

#include <memory>
#include <optional>
#include <string>

namespace lintara {

// The game's installer file (.ut4mod, .ut2mod, .umod) as a source: its directory's files in
// directory order, each read in pieces at its offset. The installer's own files (flags 3) are
// handed on marked as such. The directory is read on the first walk.
class UmodSource final : public Source {
public:
    explicit UmodSource(std::unique_ptr<RandomAccessInput> input);

    bool Walk(const Visit& visit, std::string* whyNot) override;
    std::uint64_t BytesRead() const override { return read_; }

    // The directory, after a walk that read it.
    const std::optional<UmodFile>& File() const { return file_; }
    // The bytes of the entry whose path is System/Manifest.ini in any letter case, at most
    // `limit` of them; empty when there is none, it is larger, or it cannot be read.
    std::optional<std::string> ManifestBytes(std::uint64_t limit);
    // The stored CRC against the one computed; empty, with *whyNot, when it cannot be computed.
    std::optional<UmodCrcCheck> CheckCrc(std::string* whyNot);

private:
    std::unique_ptr<RandomAccessInput> input_;
    std::optional<UmodFile> file_;
    std::uint64_t read_ = 0;
};

} // namespace lintara
