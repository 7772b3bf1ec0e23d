#pragma once

#include "platform/read_only_file.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

namespace lintara {

// Where the reader's bytes come from: the package file itself, bytes already in memory, or a file
// that holds the package in another form and hands over the package's bytes as they are asked for.
class PackageInput {
public:
    virtual ~PackageInput() = default;

    // How many bytes the package holds.
    virtual std::uint64_t Size() const = 0;
    // Moves to an absolute position of the package. A position beyond the end is accepted (reads
    // there deliver nothing); a negative one is refused with FileError(Seek).
    virtual void Seek(std::int32_t position) = 0;
    // Reads up to `size` bytes at the position and returns how many were read: fewer only at the
    // end. A failure throws FileError(Read).
    virtual std::size_t Read(std::uint8_t* buffer, std::size_t size) = 0;
};

// A package file read as it lies on disk.
class FileInput final : public PackageInput {
public:
    explicit FileInput(ReadOnlyFile file) : file_(std::move(file)) {}

    std::uint64_t Size() const override { return file_.Size(); }
    void Seek(std::int32_t position) override { file_.Seek(position); }
    std::size_t Read(std::uint8_t* buffer, std::size_t size) override { return file_.Read(buffer, size); }

private:
    ReadOnlyFile file_;
};

// A package's bytes in memory, which must outlive the input. Seeks are refused as a file refuses
// them.
class BytesInput final : public PackageInput {
public:
    explicit BytesInput(std::string_view bytes) : bytes_(bytes) {}

    std::uint64_t Size() const override { return bytes_.size(); }
    void Seek(std::int32_t position) override;
    std::size_t Read(std::uint8_t* buffer, std::size_t size) override;

private:
    std::string_view bytes_;
    std::uint64_t position_ = 0;
};

} // namespace lintara
