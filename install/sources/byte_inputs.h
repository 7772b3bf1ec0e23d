#pragma once

#include "install/sources/source.h"
#include "platform/read_only_file.h"
#include "platform/scratch_file.h"

#include <utility>

namespace lintara {

// A file on disk as bytes read at any position.
class FileBytes final : public ByteInput {
public:
    explicit FileBytes(ReadOnlyFile file) : file_(std::move(file)) {}
    std::uint64_t Size() const override { return file_.Size(); }
    std::size_t ReadAt(std::uint64_t position, std::uint8_t* buffer, std::size_t size) override {
        return file_.ReadAt(position, buffer, size);
    }

private:
    ReadOnlyFile file_;
};

// An entry spooled out of an archive into a scratch file, which must outlive it.
class SpoolBytes final : public ByteInput {
public:
    explicit SpoolBytes(const ScratchFile& spool) : spool_(spool) {}
    std::uint64_t Size() const override { return spool_.Size(); }
    std::size_t ReadAt(std::uint64_t position, std::uint8_t* buffer, std::size_t size) override {
        return spool_.ReadAt(position, buffer, size);
    }

private:
    const ScratchFile& spool_;
};

} // namespace lintara
