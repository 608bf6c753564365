#pragma once
#include <functional>
#include <thread>

// Takes SIGTERM, SIGINT, SIGHUP and SIGUSR1 away from their default action and hands each to
// `handler` on a thread of its own, where it can queue work for the main thread instead of
// ending the program in the middle of something. Construct it before any other thread
// starts: threads inherit the blocked signals. The default actions return when it goes.
class TSignalWatcher {
  public:
    explicit TSignalWatcher(std::function<void(int signal)> handler);
    ~TSignalWatcher();
    TSignalWatcher(const TSignalWatcher&) = delete;
    TSignalWatcher& operator=(const TSignalWatcher&) = delete;

  private:
    int signalFd_ = -1;
    int stopFd_ = -1;
    std::thread thread_;
};
