/*
 * Replaces a file by writing a temporary one in the same folder and renaming it over the target,
 * so the old content stays in place until the new is complete. The order is construct, Write as
 * often as needed, then Commit once. While temporary_ holds a name, the destructor deletes that
 * file, so leaving without a successful Commit keeps the target as it was. ReplaceFile runs the
 * whole sequence for content already in memory.
 */
#include "platform/system/FileReplace.h"

#include <random>

#include "platform/system/Errors.h"
#include "platform/system/FileKind.h"
#include "platform/system/Paths.h"
#include "platform/system/win32/WinText.h"

namespace {

// The default argument is evaluated at the call, before the message is put together, so building
// the text cannot overwrite the error code.
[[noreturn]] void Fail(const std::string& target, DWORD error = ::GetLastError()) {
    throw Exception(target + ": " + ErrorText(error));
}

HANDLE AsHandle(const TFileHandle& file) { return reinterpret_cast<HANDLE>(file.Get()); }

// A hidden name beside the target that nobody can guess ahead, short enough for any folder.
std::string TemporaryName(const std::string& target) {
    const std::string_view name = FileNameOf(target);
    char suffix[16];
    // A dot, eight hex digits and ".tmp" make 13 characters, which fit in 16 with the terminator.
    // With the leading dot and at most 200 bytes of the name, the result stays within 214.
    std::snprintf(suffix, sizeof suffix, ".%08x.tmp",
                  static_cast<unsigned>(std::random_device()()));
    return target.substr(0, target.size() - name.size()) + "." + std::string(name.substr(0, 200)) +
           suffix;
}

}  // namespace

// The mode has no effect here: the new file gets the default security of its folder.
TFileReplacement::TFileReplacement(std::string target, TReplaceMode) : target_(std::move(target)) {
    if (FileKindOf(target_) == TFileKind::Directory || FileNameOf(target_).empty())
        throw Exception(target_ + ": is a directory");
    for (int attempt = 0; attempt < 100 && !file_; ++attempt) {
        temporary_ = TemporaryName(target_);
        file_ = TFileHandle(reinterpret_cast<std::intptr_t>(
            ::CreateFileW(Wide(temporary_).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_NORMAL, nullptr)));
        // Only a name already taken is worth another try with a new random number; other errors
        // would come back each time.
        if (!file_ && ::GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (!file_) {
        const DWORD error = ::GetLastError();
        temporary_.clear();
        Fail(target_, error);
    }
}

TFileReplacement::~TFileReplacement() {
    // The file was opened with no sharing, so it cannot be deleted until this handle is closed.
    file_.Close();
    if (!temporary_.empty()) ::DeleteFileW(Wide(temporary_).c_str());
}

void TFileReplacement::Write(std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD done = 0;
        // WriteFile counts in 32 bits, so larger data goes in pieces of at most 1 GB: 2.5 GB takes
        // three rounds.
        const auto piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        if (!::WriteFile(AsHandle(file_), bytes.data(), piece, &done, nullptr)) Fail(target_);
        bytes.remove_prefix(done);
    }
}

void TFileReplacement::Commit() {
    // Flushed before the rename, so that the target's name does not come to stand for data not yet
    // on the disk.
    if (!::FlushFileBuffers(AsHandle(file_))) Fail(target_);
    // Closed by hand, for its error: a write the disk refused may only show here.
    if (!::CloseHandle(reinterpret_cast<HANDLE>(file_.Release()))) Fail(target_);
    // The name is renamed over, never opened: a link there is replaced, not followed.
    if (!::MoveFileExW(Wide(temporary_).c_str(), Wide(target_).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        Fail(target_);
    // The temporary name no longer exists; clearing it leaves the destructor nothing to delete.
    temporary_.clear();
}

void ReplaceFile(const std::string& target, std::string_view bytes, TReplaceMode mode) {
    TFileReplacement file(target, mode);
    file.Write(bytes);
    file.Commit();
}
