/*
 * Turns four signals into plain calls of a handler on a thread of its own, outside signal context,
 * where ordinary code may run. The constructor blocks the signals, so that they wait for the
 * signalfd instead of taking their default action. The thread sleeps in poll on that descriptor
 * and on an eventfd, through which the destructor tells it to end.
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
#include <thread>

#include "platform/system/Errors.h"

namespace {

sigset_t WatchedSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : {SIGTERM, SIGINT, SIGHUP, SIGUSR1}) sigaddset(&set, s);
    return set;
}

}  // namespace

struct TSignalWatcher::TWatch {
    int SignalFd = -1;
    int StopFd = -1;
    std::thread Thread;
};

TSignalWatcher::TSignalWatcher(std::function<void(int)> handler)
    : watch_(std::make_unique<TWatch>()) {
    const sigset_t set = WatchedSignals();
    // The mask belongs to the calling thread and is inherited by threads it starts later. A thread
    // already running with these signals open could still receive them, so the watcher must come
    // before other threads.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    const int signalFd = ::signalfd(-1, &set, SFD_CLOEXEC);
    const int stopFd = ::eventfd(0, EFD_CLOEXEC);
    if (signalFd < 0 || stopFd < 0) {
        const int error = errno;
        if (signalFd >= 0) ::close(signalFd);
        if (stopFd >= 0) ::close(stopFd);
        pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
        throw Exception(std::string("Cannot watch signals: ") + std::strerror(error));
    }
    watch_->SignalFd = signalFd;
    watch_->StopFd = stopFd;
    watch_->Thread = std::thread([signalFd, stopFd, handler = std::move(handler)] {
        pollfd fds[2] = {{signalFd, POLLIN, 0}, {stopFd, POLLIN, 0}};
        for (;;) {
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            // Stopping is looked at first: a signal that arrives together with it no longer
            // reaches the handler.
            if (fds[1].revents) return;
            signalfd_siginfo info;
            if (::read(signalFd, &info, sizeof info) == sizeof info)
                handler(static_cast<int>(info.ssi_signo));
        }
    });
}

TSignalWatcher::~TSignalWatcher() {
    const std::uint64_t one = 1;
    // An eventfd takes exactly eight bytes; a count above zero wakes poll. The join must precede
    // the closes, since the thread uses both descriptors until it returns.
    [[maybe_unused]] const auto written = ::write(watch_->StopFd, &one, sizeof one);
    watch_->Thread.join();
    ::close(watch_->SignalFd);
    ::close(watch_->StopFd);
    const sigset_t set = WatchedSignals();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}
