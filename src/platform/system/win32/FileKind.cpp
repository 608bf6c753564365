/*
 * Judges a path by its file attributes alone, without opening it. The attributes are those of a
 * link itself, not of its target.
 */
#include "platform/system/FileKind.h"

#include "platform/system/win32/WinText.h"

namespace {

DWORD AttributesOf(const std::string& path) { return ::GetFileAttributesW(Wide(path).c_str()); }

}  // namespace

TFileKind FileKindOf(const std::string& path) {
    const DWORD attributes = AttributesOf(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? TFileKind::Missing
                                                                              : TFileKind::Other;
    }
    // Must come before the directory test: a junction has both attributes and would otherwise pass
    // for a plain directory.
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return TFileKind::Link;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return TFileKind::Directory;
    return attributes & FILE_ATTRIBUTE_DEVICE ? TFileKind::Other : TFileKind::Regular;
}

// Only the read-only attribute counts here, not the access rights of the user. A path whose
// attributes cannot be read gives false.
bool MayWriteFile(const std::string& path) {
    const DWORD attributes = AttributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_READONLY);
}
