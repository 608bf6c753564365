#include "platform/system/StaleDirectories.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/system/DirectoryTree.h"
#include "platform/system/Errors.h"
#include "platform/system/posix/Descriptor.h"

namespace {

// Where the mark is written before it is renamed into place, already locked.
constexpr const char* kNewMarkName = "owner:new";

bool IsExtractionName(std::string_view name) {
    return name.size() == 13 && name.starts_with("tolvex-");
}

// The names in `baseFd` that look like ours, each taken from `budget` as one entry walked.
std::vector<std::string> Candidates(int baseFd, long& budget) {
    std::vector<std::string> names;
    const int listFd = ::dup(baseFd);
    DIR* dir = listFd < 0 ? nullptr : ::fdopendir(listFd);
    if (!dir) {
        if (listFd >= 0) ::close(listFd);
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        if (!IsExtractionName(entry->d_name)) continue;
        if (--budget < 0) break;
        names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    return names;
}

// The mark of the open directory `dirFd`, locked, when its owner is gone; else closed.
TFileHandle LockedMark(int dirFd) {
    TFileHandle mark(
        ::openat(dirFd, kOwnerMarkName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    struct stat info {};
    const int markFd = Fd(mark);
    if (!mark || ::fstat(markFd, &info) != 0 || !S_ISREG(info.st_mode) ||
        ::flock(markFd, LOCK_EX | LOCK_NB) != 0)
        return {};
    return mark;
}

}  // namespace

TFileHandle PlaceOwnerMark(const TFileHandle& dir) {
    const int dirFd = Fd(dir);
    TFileHandle mark(
        ::openat(dirFd, kNewMarkName, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!mark) throw Exception(std::strerror(errno));
    const std::string pid = std::to_string(::getpid()) + "\n";
    const int markFd = Fd(mark);
    if (::flock(markFd, LOCK_EX | LOCK_NB) != 0 ||
        ::write(markFd, pid.data(), pid.size()) != static_cast<ssize_t>(pid.size()) ||
        ::renameat(dirFd, kNewMarkName, dirFd, kOwnerMarkName) != 0) {
        const int error = errno;
        ::unlinkat(dirFd, kNewMarkName, 0);
        throw Exception(std::strerror(error));
    }
    return mark;
}

int RemoveStaleDirectories(const std::string& base) {
    const TFileHandle baseFd(::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!baseFd) return 0;
    // One budget for the whole clean-up: what it cannot finish waits for a later start.
    TTreeLimits limits;
    int removed = 0;
    const int baseDir = Fd(baseFd);
    for (const std::string& name : Candidates(baseDir, limits.entries)) {
        const TFileHandle dir(
            ::openat(baseDir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        const int dirFd = Fd(dir);
        struct stat info {};
        if (!dir || ::fstat(dirFd, &info) != 0 || info.st_uid != ::getuid()) continue;
        // Held until the directory has gone, so that no other start judges it meanwhile.
        const TFileHandle mark = LockedMark(dirFd);
        if (!mark || !EmptyDirectoryTree(dir, kOwnerMarkName, limits)) continue;
        // The mark goes last: a directory that stays keeps it, and a later start tries again.
        if (::unlinkat(dirFd, kOwnerMarkName, 0) == 0 &&
            ::unlinkat(baseDir, name.c_str(), AT_REMOVEDIR) == 0)
            ++removed;
    }
    return removed;
}
