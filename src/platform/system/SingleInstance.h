#pragma once
#include <string>
#include <string_view>

// Keeps a second copy of a program file from running: an exclusive lock on the file
// "<program file name>Semaphore" in $XDG_RUNTIME_DIR, or else in a directory of this user's
// own under $TMPDIR (or /tmp). The kernel drops the lock when the process ends, also on a
// crash; the file goes at a normal end. A lock file that cannot be made is no error: the
// program then runs unguarded.
class TSingleInstance {
  public:
    explicit TSingleInstance(std::string_view programFileName);
    ~TSingleInstance();
    TSingleInstance(const TSingleInstance&) = delete;
    TSingleInstance& operator=(const TSingleInstance&) = delete;

    // Another copy holds the guard.
    bool AlreadyRunning() const { return alreadyRunning_; }
    // Where the lock file lives, or empty when there is no usable directory.
    static std::string Directory();

  private:
    std::string path_;
    int fd_ = -1;
    bool alreadyRunning_ = false;
};
