#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Keeps a second copy of a program file from running, by the name "<program file
// name>Semaphore". On Windows that is a named semaphore; elsewhere an exclusive lock on a file
// of that name in $XDG_RUNTIME_DIR, or else in a directory of this user's own under $TMPDIR
// (or /tmp). The system lets go when the process ends, also on a crash; the file goes at a
// normal end. A guard that cannot be made is no error: the program then runs unguarded.
class TSingleInstance {
  public:
    explicit TSingleInstance(std::string_view programFileName);
    ~TSingleInstance();
    TSingleInstance(const TSingleInstance&) = delete;
    TSingleInstance& operator=(const TSingleInstance&) = delete;

    // Another copy holds the guard.
    bool AlreadyRunning() const { return alreadyRunning_; }
    // Where the lock file lives, or empty when there is no usable directory (or no file,
    // on Windows).
    static std::string Directory();

  private:
    std::string path_;
    std::intptr_t handle_ = -1;  // the lock file's descriptor, or the semaphore's HANDLE
    bool alreadyRunning_ = false;
};
