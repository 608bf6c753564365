/*
 * Blocks four signals so that they wait in a signalfd, which one thread polls beside an eventfd.
 * The handler runs on that thread, one signal at a time; the destructor writes to the eventfd to
 * end the loop, so a handler that does not return holds the destructor up.
 */
#include "platform/system/Signals.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/system/Errors.h"

namespace {

sigset_t WatchedSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : {SIGTERM, SIGINT, SIGHUP, SIGUSR1}) sigaddset(&set, s);
    return set;
}

}  // namespace

TSignalWatcher::TSignalWatcher(std::function<void(int)> handler) {
    const sigset_t set = WatchedSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    signalFd_ = ::signalfd(-1, &set, SFD_CLOEXEC);
    stopFd_ = ::eventfd(0, EFD_CLOEXEC);
    if (signalFd_ < 0 || stopFd_ < 0) {
        // Saved first, since the calls below may overwrite errno.
        const int error = errno;
        if (signalFd_ >= 0) ::close(signalFd_);
        if (stopFd_ >= 0) ::close(stopFd_);
        pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
        throw Exception(std::string("Cannot watch signals: ") + std::strerror(error));
    }
    thread_ = std::thread([this, handler = std::move(handler)] {
        pollfd fds[2] = {{signalFd_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
        for (;;) {
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            // Stop is looked at before the signal, so a signal that arrives together with it is
            // not handed on.
            if (fds[1].revents) return;
            signalfd_siginfo info;
            if (::read(signalFd_, &info, sizeof info) == sizeof info)
                handler(static_cast<int>(info.ssi_signo));
        }
    });
}

TSignalWatcher::~TSignalWatcher() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(stopFd_, &one, sizeof one);
    // The thread still uses both descriptors, so it must have ended before they are closed.
    thread_.join();
    ::close(signalFd_);
    ::close(stopFd_);
    const sigset_t set = WatchedSignals();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}
