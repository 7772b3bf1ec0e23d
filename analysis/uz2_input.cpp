/*
 * Hands out a .uz2's package bytes through Seek and Read while holding one inflated block at a
 * time. Open walks and inflates every block once, in file order, to learn the package's size, then
 * resets the walk to block 1. ReadHeader and Inflate share the walk's state (walkAt_, walkStart_,
 * walkBlock_) and are called in that order for each block. Read goes through LoadBlockAtPosition
 * whenever position_ leaves the block at hand; that function carries the walk forward, or restarts
 * it from the file's start when the position lies before the walk.
 */
#include "analysis/uz2_input.h"

#include "analysis/package_format.h"
#include "platform/file_error.h"

#include <algorithm>
#include <cstring>

namespace lintara {

Uz2Input::Uz2Input(ReadOnlyFile file)
    : file_(std::move(file)), fileSize_(file_.Size()),
      compressed_(new std::uint8_t[uz2::kLargestCompressedBlock]),
      block_(new std::uint8_t[uz2::kLargestUncompressedBlock]) {}

std::unique_ptr<Uz2Input> Uz2Input::Open(const std::string& path, std::string* openFailure, std::string* whyNot) {
    std::optional<ReadOnlyFile> file = ReadOnlyFile::Open(path, openFailure);
    if (!file) return nullptr;
    std::unique_ptr<Uz2Input> input(new Uz2Input(std::move(*file)));
    // The file is read by 32-bit positions, as a package is.
    if (input->fileSize_ > uz2::kLargestFile) {
        if (whyNot) *whyNot = uz2::LargerThanTheLimit();
        return nullptr;
    }
    // Every block is checked once, in file order, so that a broken file is known before any
    // byte of it is handed on.
    input->file_.Seek(0);
    while (input->walkAt_ < input->fileSize_) {
        BlockHeader header;
        if (!input->ReadHeader(header, whyNot) || !input->Inflate(header, whyNot)) return nullptr;
        // The size is widened to 64 bits so that adding the 8-byte header cannot wrap.
        input->walkAt_ += 8 + std::uint64_t{header.compressed};
        input->walkStart_ += header.uncompressed;
        ++input->walkBlock_;
    }
    // The walk ended at the file's end, so walkStart_ now counts every inflated byte, which is the
    // package's size.
    input->size_ = input->walkStart_;
    input->walkAt_ = input->walkStart_ = 0;
    input->walkBlock_ = 1;
    input->blockSize_ = 0;
    return input;
}

bool Uz2Input::ReadHeader(BlockHeader& header, std::string* whyNot) {
    const std::optional<std::string> wrong = uz2::ReadBlockHeaderAt(file_, fileSize_, walkAt_, walkBlock_, &header);
    if (wrong && whyNot) *whyNot = *wrong;
    return !wrong;
}

bool Uz2Input::Inflate(const BlockHeader& header, std::string* whyNot) {
    if (file_.Read(compressed_.get(), header.compressed) != header.compressed) {
        if (whyNot) *whyNot = uz2::CutOff(walkBlock_);
        return false;
    }
    // block_ is about to be overwritten, so nothing counts as at hand until inflation succeeds; a
    // failure leaves no stale block.
    blockSize_ = 0;
    if (!inflater_.Inflate(compressed_.get(), header, block_.get(), walkBlock_, whyNot)) return false;
    blockStart_ = walkStart_;
    blockSize_ = header.uncompressed;
    return true;
}

void Uz2Input::Seek(std::int32_t position) {
    if (position < 0) file_.Seek(position); // refused, as the file itself refuses it
    // A position past the end is kept; Read then returns 0, because position_ is not below size_.
    position_ = static_cast<std::uint64_t>(position);
}

void Uz2Input::LoadBlockAtPosition() {
    // The walk only moves forward, so a position before it restarts the walk at block 1.
    if (position_ < walkStart_) walkAt_ = walkStart_ = 0, walkBlock_ = 1;
    std::string whyNot;
    for (;;) {
        BlockHeader header;
        if (!ReadHeader(header, &whyNot)) break;
        const std::uint64_t next = walkStart_ + header.uncompressed;
        // Only the block that holds the position is read and inflated; earlier blocks are skipped
        // by their headers alone.
        if (position_ < next) {
            if (!Inflate(header, &whyNot)) break;
        }
        walkAt_ += 8 + std::uint64_t{header.compressed};
        walkStart_ = next;
        ++walkBlock_;
        if (position_ < next) return;
    }
    // On failure the block and the walk are dropped, so the next Read starts again from the file's
    // start.
    blockSize_ = 0;
    walkAt_ = walkStart_ = 0, walkBlock_ = 1;
    throw FileError(FileError::Operation::Read, "the compressed package changed while it was read: " + whyNot);
}

std::size_t Uz2Input::Read(std::uint8_t* buffer, std::size_t size) {
    std::size_t done = 0;
    while (done < size && position_ < size_) {
        // For example, with 32768-byte blocks, position 40000 lies in block 2 (bytes 32768 to
        // 65535): at is 7232, and up to 25536 bytes are copied from that block.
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
