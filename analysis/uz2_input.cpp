#include "analysis/uz2_input.h"

#include "analysis/package_format.h"
#include "platform/file_error.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace lintara {

namespace {

// An unsigned 32-bit field at p, little-endian.
std::uint32_t LoadUInt32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

} // namespace

Uz2Input::Uz2Input(ReadOnlyFile file)
    : file_(std::move(file)), fileSize_(file_.Size()),
      compressed_(new std::uint8_t[kLargestCompressedBlock]), block_(new std::uint8_t[kLargestUncompressedBlock + 1]) {}

std::unique_ptr<Uz2Input> Uz2Input::Open(const std::string& path, std::string* openFailure, std::string* whyNot) {
    std::optional<ReadOnlyFile> file = ReadOnlyFile::Open(path, openFailure);
    if (!file) return nullptr;
    std::unique_ptr<Uz2Input> input(new Uz2Input(std::move(*file)));
    // The file is read by 32-bit positions, as a package is.
    if (input->fileSize_ > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
        if (whyNot) *whyNot = "larger than 2 GiB";
        return nullptr;
    }
    // Every block is checked once, in file order, so that a broken file is known before any
    // byte of it is handed on.
    input->file_.Seek(0);
    while (input->walkAt_ < input->fileSize_) {
        BlockHeader header;
        if (!input->ReadHeader(header, whyNot) || !input->Inflate(header, whyNot)) return nullptr;
        input->walkAt_ += 8 + std::uint64_t{header.compressed};
        input->walkStart_ += header.uncompressed;
        ++input->walkBlock_;
    }
    input->size_ = input->walkStart_;
    input->walkAt_ = input->walkStart_ = 0;
    input->walkBlock_ = 1;
    input->blockSize_ = 0;
    return input;
}

bool Uz2Input::ReadHeader(BlockHeader& header, std::string* whyNot) {
    const std::string block = "block " + std::to_string(walkBlock_);
    std::uint8_t bytes[8];
    if (fileSize_ - walkAt_ < sizeof bytes) {
        if (whyNot) *whyNot = block + " is cut off in its sizes";
        return false;
    }
    file_.Seek(static_cast<std::int32_t>(walkAt_));
    if (file_.Read(bytes, sizeof bytes) != sizeof bytes) {
        if (whyNot) *whyNot = block + " is cut off in its sizes";
        return false;
    }
    header.compressed = LoadUInt32(bytes);
    header.uncompressed = LoadUInt32(bytes + 4);
    if (header.compressed > kLargestCompressedBlock || header.uncompressed > kLargestUncompressedBlock) {
        if (whyNot)
            *whyNot = block + " is over the size limits: " + std::to_string(header.compressed) + " bytes compressed, " +
                      std::to_string(header.uncompressed) + " uncompressed (at most " +
                      std::to_string(kLargestCompressedBlock) + " and " + std::to_string(kLargestUncompressedBlock) + ")";
        return false;
    }
    if (fileSize_ - walkAt_ - sizeof bytes < header.compressed) {
        if (whyNot) *whyNot = block + " is cut off";
        return false;
    }
    return true;
}

bool Uz2Input::Inflate(const BlockHeader& header, std::string* whyNot) {
    const std::string block = "block " + std::to_string(walkBlock_);
    if (file_.Read(compressed_.get(), header.compressed) != header.compressed) {
        if (whyNot) *whyNot = block + " is cut off";
        return false;
    }
    // One byte of room more than the header gives, so that a block that inflates to more is seen.
    blockSize_ = 0;
    uLongf inflated = header.uncompressed + 1;
    const int result = ::uncompress(block_.get(), &inflated, compressed_.get(), header.compressed);
    if (result == Z_MEM_ERROR) throw std::bad_alloc();
    if (result != Z_OK) {
        if (whyNot) {
            const char* why = result == Z_DATA_ERROR  ? "its zlib data is corrupt or cut off"
                              : result == Z_BUF_ERROR ? "it inflates to more than its size"
                                                      : "zlib fails on it";
            *whyNot = block + " does not inflate: " + why;
        }
        return false;
    }
    if (inflated != header.uncompressed) {
        if (whyNot)
            *whyNot = block + " inflates to " + std::to_string(inflated) + " bytes, not the " +
                      std::to_string(header.uncompressed) + " its sizes give";
        return false;
    }
    blockStart_ = walkStart_;
    blockSize_ = header.uncompressed;
    return true;
}

void Uz2Input::Seek(std::int32_t position) {
    if (position < 0) file_.Seek(position); // refused, as the file itself refuses it
    position_ = static_cast<std::uint64_t>(position);
}

void Uz2Input::LoadBlockAtPosition() {
    if (position_ < walkStart_) walkAt_ = walkStart_ = 0, walkBlock_ = 1;
    std::string whyNot;
    for (;;) {
        BlockHeader header;
        if (!ReadHeader(header, &whyNot)) break;
        const std::uint64_t next = walkStart_ + header.uncompressed;
        if (position_ < next) {
            if (!Inflate(header, &whyNot)) break;
        }
        walkAt_ += 8 + std::uint64_t{header.compressed};
        walkStart_ = next;
        ++walkBlock_;
        if (position_ < next) return;
    }
    blockSize_ = 0;
    walkAt_ = walkStart_ = 0, walkBlock_ = 1;
    throw FileError(FileError::Operation::Read, "the compressed package changed while it was read: " + whyNot);
}

std::size_t Uz2Input::Read(std::uint8_t* buffer, std::size_t size) {
    std::size_t done = 0;
    while (done < size && position_ < size_) {
        if (position_ < blockStart_ || position_ >= blockStart_ + blockSize_) LoadBlockAtPosition();
        const std::size_t at = static_cast<std::size_t>(position_ - blockStart_);
        const std::size_t n = std::min<std::size_t>(size - done, blockSize_ - at);
        std::memcpy(buffer + done, block_.get() + at, n);
        done += n;
        position_ += n;
    }
    return done;
}

} // namespace lintara
