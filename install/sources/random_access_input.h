#pragma once

#include "platform/read_only_file.h"
#include "platform/scratch_file.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

namespace lintara {

// Bytes read at any offset: a file on disk, a temporary file that holds an entry of an archive,
// or bytes in memory. The readers of archives and of installer files take their input through it,
// so that none holds a whole file in memory.
class RandomAccessInput {
public:
    virtual ~RandomAccessInput() = default;

    // How many bytes it holds.
    virtual std::uint64_t Size() const = 0;
    // Reads up to `size` bytes at `offset` and returns how many were read: fewer only at the end,
    // none at or beyond it. A failure throws FileError(Read).
    virtual std::size_t ReadAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t size) = 0;
};

// A file read as it lies on disk.
class RandomAccessFile final : public RandomAccessInput {
public:
    explicit RandomAccessFile(ReadOnlyFile file) : file_(std::move(file)) {}

    std::uint64_t Size() const override { return file_.Size(); }
    std::size_t ReadAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t size) override {
        return file_.ReadAt(offset, buffer, size);
    }

private:
    ReadOnlyFile file_;
};

// A file spooled out of an archive into a scratch file, which must outlive the input.
class RandomAccessSpool final : public RandomAccessInput {
public:
    explicit RandomAccessSpool(const ScratchFile& spool) : spool_(spool) {}

    std::uint64_t Size() const override { return spool_.Size(); }
    std::size_t ReadAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t size) override {
        return spool_.ReadAt(offset, buffer, size);
    }

private:
    const ScratchFile& spool_;
};

// Bytes in memory, which must outlive the input.
class RandomAccessBytes final : public RandomAccessInput {
public:
    explicit RandomAccessBytes(std::string_view bytes) : bytes_(bytes) {}

    std::uint64_t Size() const override { return bytes_.size(); }
    std::size_t ReadAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t size) override;

private:
    std::string_view bytes_;
};

} // namespace lintara
