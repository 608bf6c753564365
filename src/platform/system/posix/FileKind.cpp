/*
 * Tells what stands at a path through lstat, so a link is reported as itself and not as its
 * target, and asks the system whether a path may be written.
 */
#include "platform/system/FileKind.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

TFileKind FileKindOf(const std::string& path) {
    struct stat info {};
    // ENOTDIR means that a parent in the path is no directory, so nothing can exist there either.
    if (::lstat(path.c_str(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? TFileKind::Missing : TFileKind::Other;
    if (S_ISLNK(info.st_mode)) return TFileKind::Link;
    if (S_ISDIR(info.st_mode)) return TFileKind::Directory;
    return S_ISREG(info.st_mode) ? TFileKind::Regular : TFileKind::Other;
}

bool MayWriteFile(const std::string& path) { return ::access(path.c_str(), W_OK) == 0; }
