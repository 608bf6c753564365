/*
 * Sends real signals to the test's own process and checks that the watcher's callback gets them in
 * order on another thread, and that SIGTERM is unblocked once the watcher is gone.
 */
#include "platform/system/Signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

TEST(SignalWatcher, HandsTerminationSignalsToItsThreadAndGivesThemBackAfter) {
    std::mutex mutex;
    std::condition_variable cv;
    std::vector<int> seen;
    bool otherThread = true;
    const auto main = std::this_thread::get_id();
    {
        const TSignalWatcher watcher([&](int signal) {
            std::lock_guard lock(mutex);
            seen.push_back(signal);
            otherThread = otherThread && std::this_thread::get_id() != main;
            cv.notify_all();
        });
        for (int s : {SIGUSR1, SIGTERM, SIGHUP, SIGINT}) {
            ::kill(::getpid(), s);
            // Waiting here before the next kill keeps the order certain, as signals pending
            // together need not arrive as sent.
            std::unique_lock lock(mutex);
            ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(10),
                                    [&] { return !seen.empty() && seen.back() == s; }));
        }
    }
    EXPECT_EQ(seen, (std::vector<int>{SIGUSR1, SIGTERM, SIGHUP, SIGINT}));
    EXPECT_TRUE(otherThread);
    sigset_t blocked;
    // With a null set this changes nothing and only reads the mask.
    pthread_sigmask(SIG_BLOCK, nullptr, &blocked);
    EXPECT_FALSE(sigismember(&blocked, SIGTERM)) << "the default action is back";
}
