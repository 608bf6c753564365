#include "platform/system/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

// A directory only this user can write to; a planted link or someone else's directory is
// refused.
bool IsOwnPrivateDirectory(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::getuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

std::string TSingleInstance::Directory() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/')
        return runtime;
    const char* tmp = std::getenv("TMPDIR");
    std::string dir = tmp && *tmp ? tmp : "/tmp";
    if (dir.back() != '/') dir += '/';
    dir += "tolvex-" + std::to_string(::getuid());
    ::mkdir(dir.c_str(), 0700);
    return IsOwnPrivateDirectory(dir) ? dir : std::string();
}

TSingleInstance::TSingleInstance(std::string_view programFileName) {
    const std::string dir = Directory();
    if (dir.empty() || programFileName.empty() ||
        programFileName.find('/') != std::string_view::npos)
        return;
    path_ = dir + "/" + std::string(programFileName) + "Semaphore";
    // The holder removes the file before it lets go, so a lock won on a file that is no
    // longer the one at the path guards nothing: open the path again and retry.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) return;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            alreadyRunning_ = errno == EWOULDBLOCK;
            ::close(fd);
            return;
        }
        struct stat held {
        }, named{};
        if (::fstat(fd, &held) == 0 && ::lstat(path_.c_str(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            handle_ = fd;
            return;
        }
        ::close(fd);
    }
}

TSingleInstance::~TSingleInstance() {
    if (handle_ < 0) return;
    // Removed while still held: a copy that opened it meanwhile finds its lock stale.
    ::unlink(path_.c_str());
    ::close(static_cast<int>(handle_));
}
