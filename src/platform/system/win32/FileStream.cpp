/*
 * Reads disk files either piece by piece at given positions, through TFileStream, or whole,
 * through ReadWholeFile. Both open by way of OpenRegularFile, which throws only the bare reason,
 * and each caller catches it to put its own wording and the path in front. The size is taken once,
 * at opening: the stream keeps it in size_, and ReadWholeFile checks it against the limit and
 * sizes its buffer by it. OwnExecutablePath is separate and asks the system for the path of the
 * running program.
 */
#include "platform/system/win32/Windows.h"

#include <algorithm>

#include "platform/system/Stream.h"
#include "platform/system/win32/WinText.h"

namespace {

HANDLE AsHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// Opened for reading while others may read too but not write, and kept only when it is a file
// on a disk: a pipe or a device would hold the program at its start. Throws the reason alone.
HANDLE OpenRegularFile(const std::string& path, LARGE_INTEGER& size,
                       TLinks links = TLinks::Follow) {
    const std::wstring name = Wide(path);
    // If the attributes cannot be read, nothing is decided here: CreateFileW then fails with the
    // real reason or opens the file.
    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    const bool known = attributes != INVALID_FILE_ATTRIBUTES;
    // Told apart beforehand, because CreateFileW, opened this way, would report a directory as
    // access denied.
    if (known && (attributes & FILE_ATTRIBUTE_DIRECTORY)) throw Exception("Is a directory");
    // A symbolic link or a junction is a reparse point.
    if (known && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) && links == TLinks::Refuse)
        throw Exception("is a link, which is not read through (put the file itself in its place)");
    HANDLE file = ::CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw Exception(ErrorText());
    if (::GetFileType(file) != FILE_TYPE_DISK || !::GetFileSizeEx(file, &size)) {
        ::CloseHandle(file);
        throw Exception("not a regular file");
    }
    return file;
}

}  // namespace

TFileStream::TFileStream(const std::string& path) : path_(path) {
    LARGE_INTEGER size{};
    try {
        handle_ = reinterpret_cast<std::intptr_t>(OpenRegularFile(path, size));
    } catch (const Exception& error) {
        throw Exception("Cannot open file \"" + path + "\": " + error.what());
    }
    size_ = size.QuadPart;
}

TFileStream::~TFileStream() { ::CloseHandle(AsHandle(handle_)); }

std::size_t TFileStream::ReadFile(std::int64_t position, void* buffer, std::size_t count) {
    // The position travels in two 32-bit halves, so no seek is needed: 5 GB (0x140000000) gives
    // Offset 0x40000000 and OffsetHigh 1.
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(position & 0xFFFFFFFF);
    at.OffsetHigh = static_cast<DWORD>(position >> 32);
    DWORD got = 0;
    // The length is a 32-bit number, and a count of 4 GB would be cut to 0. With the cap at 1 GB a
    // caller may get fewer bytes than asked for and must go by the result.
    const auto piece = static_cast<DWORD>(std::min<std::size_t>(count, 1u << 30));
    if (::ReadFile(AsHandle(handle_), buffer, piece, &got, &at)) return got;
    // A read that starts at or past the end fails with this error when a position is given; it is
    // reported as 0 bytes, not as a failure.
    if (::GetLastError() == ERROR_HANDLE_EOF) return 0;
    throw EStreamReadError();
}

std::string OwnExecutablePath() {
    std::wstring path(260, L'\0');
    for (;;) {
        const DWORD got =
            ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (got == 0) throw Exception("Cannot find the program file: " + ErrorText());
        // A path that does not fit is cut and the full buffer size returned, so only a smaller
        // result is complete. Otherwise the buffer doubles, from 260 to 520 and on.
        if (got < path.size()) {
            path.resize(got);
            return Narrow(path);
        }
        path.resize(path.size() * 2);
    }
}

std::string ReadWholeFile(const std::string& path, std::uint64_t limit, TLinks links) {
    LARGE_INTEGER fileSize{};
    HANDLE opened = nullptr;
    try {
        opened = OpenRegularFile(path, fileSize, links);
    } catch (const Exception& error) {
        throw Exception(path + ": " + error.what());
    }
    const THandle file(opened);
    const auto size = static_cast<std::uint64_t>(fileSize.QuadPart);
    // Refused before the buffer is made, so an oversized file costs no memory; a size equal to the
    // limit is accepted.
    if (size > limit)
        throw Exception(path + ": too large (" + std::to_string(size) + " bytes, at most " +
                        std::to_string(limit) + " expected)");
    std::string bytes(static_cast<std::size_t>(size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD got = 0;
        // Without an OVERLAPPED each read goes on where the last one ended, so only the place in
        // the buffer has to move along.
        const auto piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        if (!::ReadFile(file.Get(), bytes.data() + done, piece, &got, nullptr))
            throw Exception(path + ": " + ErrorText());
        if (got == 0) break;  // shrank while we read
        done += got;
    }
    // Cuts off the zero filling that was not overwritten when the file ended before its expected
    // size.
    bytes.resize(done);
    return bytes;
}
