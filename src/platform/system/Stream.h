#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/system/Errors.h"

// The stream ended before the bytes asked for (or a length field promised more bytes than
// are left). Readers let it pass unchanged: it says the data is cut off, not malformed.
class EStreamReadError : public EReadError {
  public:
    EStreamReadError() : EReadError("Stream read error") {}
};

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

// A readable byte sequence with a position.
class TStream {
  public:
    virtual ~TStream() = default;
    virtual std::int64_t Size() const = 0;

    std::int64_t Position() const { return position_; }
    // Bytes between the position and the end (0 when the position lies past the end).
    std::int64_t Remaining() const;
    // A position before the start throws EStreamReadError; past the end is allowed and
    // reads there deliver nothing.
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin = TSeekOrigin::soBeginning);

    // Up to `count` bytes; returns how many arrived, fewer only at the end.
    std::size_t Read(void* buffer, std::size_t count);
    // Exactly `count` bytes or EStreamReadError.
    void ReadBuffer(void* buffer, std::size_t count);
    // Exactly `count` bytes; checks them against Remaining() before allocating.
    std::string ReadBytes(std::int64_t count);

  protected:
    virtual std::size_t ReadAt(std::int64_t position, void* buffer, std::size_t count) = 0;

  private:
    std::int64_t position_ = 0;
};

// A regular file opened read-only. Small reads are served from a buffer, so the component
// reader's byte-by-byte parsing costs no system call per byte.
class TFileStream final : public TStream {
  public:
    // Throws Exception naming the path when the file cannot be opened.
    explicit TFileStream(const std::string& path);
    ~TFileStream() override;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    std::int64_t Size() const override { return size_; }
    const std::string& Path() const { return path_; }

  protected:
    std::size_t ReadAt(std::int64_t position, void* buffer, std::size_t count) override;

  private:
    std::size_t ReadFile(std::int64_t position, void* buffer, std::size_t count);

    static constexpr std::size_t kBufferSize = 16384;
    std::string path_;
    std::intptr_t handle_ = -1;  // a descriptor, or a HANDLE on Windows
    std::int64_t size_ = 0;
    std::string buffer_;
    std::int64_t bufferStart_ = 0;
};

// Bytes held in memory (tests, fuzzing, streams built on the fly).
class TStringStream final : public TStream {
  public:
    explicit TStringStream(std::string bytes) : bytes_(std::move(bytes)) {}
    std::int64_t Size() const override { return static_cast<std::int64_t>(bytes_.size()); }
    const std::string& Bytes() const { return bytes_; }

  protected:
    std::size_t ReadAt(std::int64_t position, void* buffer, std::size_t count) override;

  private:
    std::string bytes_;
};

// How much of each kind of outside file the programs read whole. Anything larger is not one
// of its kind, and reading it would only exhaust memory.
inline constexpr std::uint64_t kTextFileLimit = std::uint64_t{64} << 20;  // settings, INI, lists
inline constexpr std::uint64_t kMediaFileLimit = std::uint64_t{2}
                                                 << 30;  // pictures, sounds, programs

// Whether a link in a file's place is read through. A file that a tool also writes back, in a
// folder others may have filled (a project's lists, CONTROL.INI), is read only as it stands.
enum class TLinks { Follow, Refuse };

// The whole of a regular file in one read, at most `limit` bytes. A FIFO, a device or a
// directory is refused without blocking, and so is a link when `links` says so; every failure
// throws Exception naming the path and the cause.
std::string ReadWholeFile(const std::string& path, std::uint64_t limit,
                          TLinks links = TLinks::Follow);

// The path of the running program's own file.
std::string OwnExecutablePath();
