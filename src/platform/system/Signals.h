#pragma once
#include <functional>
#include <memory>

// Takes the requests to end (SIGTERM, SIGINT, SIGHUP, and SIGUSR1; on Windows the console's
// Ctrl+C, close, log-off and shut-down) away from their default action and hands each to
// `handler`, as a signal number (SIGINT for Ctrl+C, SIGTERM for the others on Windows), on a
// thread of its own, where it can queue work for the main thread instead of ending the
// program in the middle of something. Construct it before any other thread starts: threads
// inherit the blocked signals. The default actions return when it goes.
class TSignalWatcher {
  public:
    explicit TSignalWatcher(std::function<void(int signal)> handler);
    ~TSignalWatcher();
    TSignalWatcher(const TSignalWatcher&) = delete;
    TSignalWatcher& operator=(const TSignalWatcher&) = delete;

  private:
    struct TWatch;
    std::unique_ptr<TWatch> watch_;
};
