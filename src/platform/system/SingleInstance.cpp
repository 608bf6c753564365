/*
 * Picks a per-user directory, opens a lock file there and asks for an exclusive flock without
 * waiting. The open descriptor is the guard and lasts until the destructor closes it.
 */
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
    // lstat judges a link itself, not its target, so a link fails the directory test.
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
    // An existing directory makes mkdir fail, so its result is ignored and this check decides.
    return IsOwnPrivateDirectory(dir) ? dir : std::string();
}

TSingleInstance::TSingleInstance(std::string_view programFileName) {
    const std::string dir = Directory();
    if (dir.empty() || programFileName.empty() ||
        programFileName.find('/') != std::string_view::npos)
        return;
    const std::string path = dir + "/" + std::string(programFileName) + "Semaphore";
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd_ < 0) return;
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return;
    // Only a lock held elsewhere counts as a running copy; errno is read before close can change
    // it.
    alreadyRunning_ = errno == EWOULDBLOCK;
    ::close(fd_);
    fd_ = -1;
}

TSingleInstance::~TSingleInstance() {
    if (fd_ >= 0) ::close(fd_);
}
