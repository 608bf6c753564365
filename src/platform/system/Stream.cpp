/*
 * Keeps the position in the base class and asks each stream's ReadAt for bytes at an absolute
 * offset. Read repeats short answers until the count is met, and the exact forms are built on it.
 */
#include "platform/system/Stream.h"

#include <algorithm>
#include <cstring>

std::int64_t TStream::Remaining() const { return std::max<std::int64_t>(0, Size() - position_); }

std::int64_t TStream::Seek(std::int64_t offset, TSeekOrigin origin) {
    const std::int64_t base = origin == TSeekOrigin::soBeginning ? 0
                              : origin == TSeekOrigin::soCurrent ? position_
                                                                 : Size();
    // Compared without adding first: at position 10 an offset of -10 reaches 0, while -11 throws
    // and leaves the position alone.
    if (offset < -base) throw EStreamReadError();
    position_ = base + offset;
    return position_;
}

std::size_t TStream::Read(void* buffer, std::size_t count) {
    auto* out = static_cast<char*>(buffer);
    std::size_t total = 0;
    while (total < count && position_ < Size()) {
        const std::size_t got = ReadAt(position_, out + total, count - total);
        // Ends the loop when the source delivers nothing although Size() promised more.
        if (got == 0) break;
        position_ += static_cast<std::int64_t>(got);
        total += got;
    }
    return total;
}

void TStream::ReadBuffer(void* buffer, std::size_t count) {
    // On a short read the position has already moved past the bytes that did arrive.
    if (Read(buffer, count) != count) throw EStreamReadError();
}

std::string TStream::ReadBytes(std::int64_t count) {
    if (count < 0 || count > Remaining()) throw EStreamReadError();
    std::string bytes(static_cast<std::size_t>(count), '\0');
    ReadBuffer(bytes.data(), bytes.size());
    return bytes;
}

std::size_t TFileStream::ReadAt(std::int64_t position, void* buffer, std::size_t count) {
    if (count >= kBufferSize) return ReadFile(position, buffer, count);
    const std::int64_t bufferEnd = bufferStart_ + static_cast<std::int64_t>(buffer_.size());
    if (position < bufferStart_ || position >= bufferEnd) {
        buffer_.resize(kBufferSize);
        // Shrunk to what arrived, so the buffer's size marks the end of the valid bytes.
        buffer_.resize(ReadFile(position, buffer_.data(), kBufferSize));
        bufferStart_ = position;
    }
    const auto offset = static_cast<std::size_t>(position - bufferStart_);
    // A request across the buffer's end gets the part held, and Read asks again: with bytes
    // 0..16383 buffered, 10 bytes at 16380 arrive as 4 and then 6.
    const std::size_t got = std::min(count, buffer_.size() - offset);
    std::memcpy(buffer, buffer_.data() + offset, got);
    return got;
}

std::size_t TStringStream::ReadAt(std::int64_t position, void* buffer, std::size_t count) {
    // Read calls this only below Size(), so the subtraction cannot wrap.
    const auto offset = static_cast<std::size_t>(position);
    const std::size_t got = std::min(count, bytes_.size() - offset);
    std::memcpy(buffer, bytes_.data() + offset, got);
    return got;
}
