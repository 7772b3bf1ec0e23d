#include "analysis/byte_cursor.h"

#include <algorithm>

namespace lintara {

void ByteCursor::Seek(std::int32_t position) {
    input_.Seek(position);
    bufferPosition_ = static_cast<std::uint64_t>(position);
    next_ = last_ = buffer_.get();
}

// The input stands at the position: the cursor only moves forward between seeks, and past the end
// nothing is read.
bool ByteCursor::Fill() {
    const std::uint64_t position = Position();
    if (!buffer_) buffer_.reset(new std::uint8_t[bufferSize_]);
    bufferPosition_ = position;
    next_ = last_ = buffer_.get();
    if (position >= end_) return false;
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(bufferSize_, end_ - position));
    const std::size_t got = input_.Read(buffer_.get(), wanted);
    last_ += got;
    if (got == 0) end_ = position; // the file shrank: what it did not deliver reads as 0
    return got != 0;
}

std::uint8_t ByteCursor::ReadByteSlow() {
    if (Fill()) return *next_++;
    ++bufferPosition_;
    return 0;
}

std::uint32_t ByteCursor::ReadUInt32Slow() {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= std::uint32_t{ReadByte()} << (8 * i);
    return value;
}

void ByteCursor::ReadBytes(std::size_t count, std::string& out) {
    // Bytes beyond the buffered ones go straight from the input to `out`, not through the buffer.
    const std::size_t buffered = std::min(count, static_cast<std::size_t>(last_ - next_));
    out.append(reinterpret_cast<const char*>(next_), buffered);
    next_ += buffered;
    count -= buffered;
    if (count >= kBufferSize) {
        const std::uint64_t position = Position();
        const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(count, Remaining()));
        const std::size_t start = out.size();
        out.resize(start + wanted);
        const std::size_t got = wanted == 0 ? 0 : input_.Read(reinterpret_cast<std::uint8_t*>(out.data() + start), wanted);
        out.resize(start + got);
        bufferPosition_ = position + got;
        next_ = last_ = buffer_.get();
        count -= got;
        if (got < wanted) end_ = bufferPosition_; // the file shrank
    }
    while (count > 0) {
        if (next_ == last_ && !Fill()) {
            out.append(count, '\0');
            bufferPosition_ += count;
            return;
        }
        const std::size_t n = std::min(count, static_cast<std::size_t>(last_ - next_));
        out.append(reinterpret_cast<const char*>(next_), n);
        next_ += n;
        count -= n;
    }
}

} // namespace lintara
