#include "platform/system/DirectoryTree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "platform/system/posix/Descriptor.h"

namespace {

// The names in the open directory `dirFd` but "." and "..", each taken from `budget`;
// nothing once the budget runs out.
std::optional<std::vector<std::string>> Names(int dirFd, long& budget) {
    const int listFd = ::dup(dirFd);
    if (listFd < 0) return std::nullopt;
    DIR* dir = ::fdopendir(listFd);
    if (!dir) {
        ::close(listFd);
        return std::nullopt;
    }
    ::rewinddir(dir);
    std::optional<std::vector<std::string>> names(std::in_place);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (--budget < 0) {
            names.reset();
            break;
        }
        names->emplace_back(name);
    }
    ::closedir(dir);
    return names;
}

TFileHandle OpenSubdirectory(int dirFd, const std::string& name) {
    return TFileHandle(
        ::openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

bool MayEmpty(int dirFd) { return ::faccessat(dirFd, ".", W_OK | X_OK, AT_EACCESS) == 0; }

// Depth first through the tree under `dirFd`; with `remove`, each entry goes once what is
// under it has gone. Without it, only tells whether the tree can go whole.
bool Walk(int dirFd, std::string_view keep, int depthLeft, long& budget, bool remove) {
    const auto names = Names(dirFd, budget);
    if (!names || !MayEmpty(dirFd)) return false;
    bool whole = true;
    for (const std::string& name : *names) {
        if (name == keep) continue;
        struct stat info {};
        if (::fstatat(dirFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            whole = whole && errno == ENOENT;
            continue;
        }
        if (S_ISDIR(info.st_mode)) {
            const TFileHandle sub = OpenSubdirectory(dirFd, name);
            if (depthLeft == 0 || !sub || !Walk(Fd(sub), {}, depthLeft - 1, budget, remove))
                return false;
            if (remove && ::unlinkat(dirFd, name.c_str(), AT_REMOVEDIR) != 0) return false;
        } else if (remove && ::unlinkat(dirFd, name.c_str(), 0) != 0 && errno != ENOENT) {
            return false;
        }
    }
    return whole;
}

}  // namespace

TFileHandle OpenDirectory(const std::string& path) {
    return TFileHandle(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

bool EmptyDirectoryTree(const TFileHandle& dir, std::string_view keep, TTreeLimits& limits) {
    const int dirFd = Fd(dir);
    const long before = limits.entries;
    if (!Walk(dirFd, keep, limits.depth, limits.entries, false)) return false;
    // The removal walks what was just found within the limits, and no more.
    long again = before - limits.entries;
    return Walk(dirFd, keep, limits.depth, again, true);
}
