#include "analysis/byte_cursor.h"

#include <algorithm>

namespace lintara {

ByteCursor::ByteCursor(PackageInput& input, std::size_t bufferSize)
    : input_(input), end_(input.Size()), bufferSize_(static_cast<std::size_t>(std::min<std::uint64_t>(bufferSize, end_))),
      readSize_(std::min(kFirstRead, bufferSize_)) {}

void ByteCursor::Seek(std::int32_t position) {
    const auto at = static_cast<std::uint64_t>(position);
    if (position >= 0 && filled_ > 0 && at >= filledAt_ && at <= filledAt_ + filled_) {
        // The buffer holds it, and the input stands where the buffer's bytes end.
        bufferPosition_ = filledAt_;
        next_ = buffer_.get() + (at - filledAt_);
        last_ = buffer_.get() + filled_;
        return;
    }
    input_.Seek(position);
    bufferPosition_ = at;
    next_ = last_ = buffer_.get();
    filled_ = 0;
    readSize_ = std::min(kFirstRead, bufferSize_);
}

// The input stands at the position: the cursor only moves forward between seeks, and past the end
// nothing is read.
std::uint8_t ByteCursor::ReadByteAfterBuffer() {
    const std::uint64_t position = Position();
    if (!buffer_) buffer_.reset(new std::uint8_t[bufferSize_]);
    bufferPosition_ = position;
    next_ = last_ = buffer_.get();
    if (position < end_) {
        const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(readSize_, end_ - position));
        readSize_ = std::min(readSize_ * 2, bufferSize_);
        filled_ = 0; // should the read fail
        filled_ = input_.Read(buffer_.get(), wanted);
        filledAt_ = position;
        last_ += filled_;
        if (next_ != last_) return *next_++;
        end_ = position; // the file shrank: what it did not deliver reads as 0
    }
    ++bufferPosition_;
    return 0;
}

std::uint32_t ByteCursor::ReadUInt32() {
    if (last_ - next_ >= 4) {
        const std::uint32_t value = std::uint32_t{next_[0]} | std::uint32_t{next_[1]} << 8 | std::uint32_t{next_[2]} << 16 |
                                    std::uint32_t{next_[3]} << 24;
        next_ += 4;
        return value;
    }
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= std::uint32_t{ReadByte()} << (8 * i);
    return value;
}

std::int32_t ByteCursor::ReadCompactIndex() {
    const std::uint8_t first = ReadByte();
    std::uint32_t magnitude = first & 0x3Fu;
    bool more = (first & 0x40) != 0;
    // Bytes 2 to 4 add 7 bits each at bits 6, 13 and 20; a fifth adds its low 5 bits at bit 27.
    for (int shift = 6; more && shift <= 20; shift += 7) {
        const std::uint8_t next = ReadByte();
        magnitude |= std::uint32_t{next & 0x7Fu} << shift;
        more = (next & 0x80) != 0;
    }
    if (more) magnitude |= std::uint32_t{ReadByte() & 0x1Fu} << 27;
    return static_cast<std::int32_t>((first & 0x80) ? 0u - magnitude : magnitude);
}

void ByteCursor::ReadBytes(std::size_t count, std::string& out) {
    while (count > 0) {
        if (next_ == last_) {
            if (AtEnd()) {
                out.append(count, '\0');
                bufferPosition_ += count;
                return;
            }
            out += static_cast<char>(ReadByte());
            --count;
            continue;
        }
        const std::size_t n = std::min(count, static_cast<std::size_t>(last_ - next_));
        out.append(reinterpret_cast<const char*>(next_), n);
        next_ += n;
        count -= n;
    }
}

} // namespace lintara
