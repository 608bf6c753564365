/*
 * Reads regular files in two ways: TFileStream keeps a descriptor open and reads at positions its
 * caller gives, while ReadWholeFile opens, reads and closes within one call. Both open first and
 * then examine the open descriptor with fstat, so the file that was checked is the one that is
 * read, even if the name is given to another file meanwhile. OwnExecutablePath stands apart and
 * asks /proc for the path of the running program.
 */
#include "platform/system/Stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

TFileStream::TFileStream(const std::string& path) : path_(path) {
    const auto fail = [&](const char* why) {
        throw Exception("Cannot open file \"" + path + "\": " + why);
    };
    // Without blocking: a FIFO in the file's place must not hold the program at its start.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) fail(std::strerror(errno));
    struct stat info {};
    // A constructor that throws never gets its destructor run, so the descriptor is closed by hand
    // here.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        fail("not a regular file");
    }
    handle_ = fd;
    size_ = info.st_size;
}

TFileStream::~TFileStream() { ::close(static_cast<int>(handle_)); }

// The position goes along with each pread and the descriptor's own offset is not used, so no seek
// comes first. Fewer than `count` bytes may come back, and 0 at the end of the file: callers must
// go by the result.
std::size_t TFileStream::ReadFile(std::int64_t position, void* buffer, std::size_t count) {
    for (;;) {
        const ssize_t got = ::pread(static_cast<int>(handle_), buffer, count, position);
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) throw EStreamReadError();
    }
}

std::string OwnExecutablePath() {
    std::string path(256, '\0');
    for (;;) {
        const ssize_t got = ::readlink("/proc/self/exe", path.data(), path.size());
        if (got < 0)
            throw Exception(std::string("Cannot find the program file: ") + std::strerror(errno));
        // readlink cuts a long path without an error and adds no terminator. A result that fills
        // the buffer may therefore be cut, so the buffer doubles (256, 512, 1024) until there is
        // room to spare.
        if (static_cast<std::size_t>(got) < path.size()) {
            path.resize(static_cast<std::size_t>(got));
            return path;
        }
        path.resize(path.size() * 2);
    }
}

namespace {

// Opened without blocking (a FIFO would wait for a writer for ever) and kept only when it is a
// regular file; the descriptor is closed by the caller.
int OpenRegularFile(const std::string& path, struct stat& info, TLinks links) {
    const auto fail = [&](const std::string& why) { throw Exception(path + ": " + why); };
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC |
                                            (links == TLinks::Refuse ? O_NOFOLLOW : 0));
    if (fd < 0 && errno == ELOOP && links == TLinks::Refuse)
        fail("is a link, which is not read through (put the file itself in its place)");
    if (fd < 0) fail(std::strerror(errno));
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        // If fstat itself failed, `info` still holds the caller's zeros, which are no directory,
        // and the general reason is given.
        const bool directory = S_ISDIR(info.st_mode);
        ::close(fd);
        fail(directory ? std::strerror(EISDIR) : "not a regular file");
    }
    return fd;
}

}  // namespace

std::string ReadWholeFile(const std::string& path, std::uint64_t limit, TLinks links) {
    struct stat info {};
    const int fd = OpenRegularFile(path, info, links);
    const auto size = static_cast<std::uint64_t>(info.st_size);
    // Tested before the buffer is made, so an oversized file costs no memory. A size equal to the
    // limit passes.
    if (size > limit) {
        ::close(fd);
        throw Exception(path + ": too large (" + std::to_string(size) + " bytes, at most " +
                        std::to_string(limit) + " expected)");
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            // Kept before close, which may set errno itself.
            const int error = errno;
            ::close(fd);
            throw Exception(path + ": " + std::strerror(error));
        }
        if (got == 0) break;  // shrank while we read
        done += static_cast<std::size_t>(got);
    }
    ::close(fd);
    // Drops the zero filling when the file ended early: 1000 bytes expected and 600 read give a
    // string of 600. Bytes appended after the fstat are not read.
    bytes.resize(done);
    return bytes;
}
