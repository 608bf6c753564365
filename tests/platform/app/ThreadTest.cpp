/*
 * Checks how a TThread and the main thread work together. Execute runs on its own thread;
 * Synchronize hands a call to the main thread and waits for it, and the main thread serves such
 * calls inside WaitFor, HandleMessage or the thread's destructor. Threads from Create run without
 * a call to Start, those from Make wait for one. OnTerminate can still be set after Create, as it
 * is called on the main thread once that serves the thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/app/Application.h"
#include "platform/app/Thread.h"
#include "support/HeadlessApp.h"

namespace {

// Runs `body` as its Execute.
class LambdaThread : public TThread {
  public:
    explicit LambdaThread(std::function<void(LambdaThread&)> body) : body_(std::move(body)) {}
    using TThread::Synchronize;

  protected:
    void Execute() override { body_(*this); }

  private:
    std::function<void(LambdaThread&)> body_;
};

TEST(Thread, SynchronizeRunsOnTheMainThreadAndWaitForServesIt) {
    HeadlessApp app;
    const auto mainId = std::this_thread::get_id();
    std::vector<bool> onMain;
    std::vector<std::string> order;
    std::string rethrown;
    auto thread = TThread::Create<LambdaThread>([&](LambdaThread&) {
        for (int i = 0; i < 3; ++i)
            TThread::Synchronize([&] {
                onMain.push_back(std::this_thread::get_id() == mainId);
                order.push_back("call");
            });
        try {
            // An error thrown on the main thread comes back out of Synchronize on the thread that
            // asked, where it can be caught.
            TThread::Synchronize([] { throw std::runtime_error("no frame"); });
        } catch (const std::exception& e) {
            rethrown = e.what();
        }
    });
    thread->OnTerminate = [&](TObject* sender) {
        EXPECT_EQ(sender, thread.get());
        onMain.push_back(std::this_thread::get_id() == mainId);
        order.push_back("terminate");
    };
    // Without serving the calls, this wait would never end.
    thread->WaitFor();
    EXPECT_TRUE(thread->Finished());
    // Three calls and the end handler make four entries.
    EXPECT_EQ(onMain, std::vector<bool>(4, true));
    EXPECT_EQ(order, (std::vector<std::string>{"call", "call", "call", "terminate"}));
    EXPECT_EQ(rethrown, "no frame");
}

TEST(Thread, ErrorOfExecuteIsKeptAndTheEndStillReported) {
    HeadlessApp app;
    bool terminated = false;
    auto thread = TThread::Create<LambdaThread>(
        [](LambdaThread&) { throw std::runtime_error("thread failed"); });
    thread->OnTerminate = [&](TObject*) { terminated = true; };
    thread->WaitFor();
    EXPECT_TRUE(terminated);
    ASSERT_TRUE(thread->FatalException());
    EXPECT_THROW(std::rethrow_exception(thread->FatalException()), std::runtime_error);
    // The error is kept for the owner to ask for and does not go to the application's error
    // report.
    EXPECT_TRUE(app.Backend().Errors.empty());
}

TEST(Thread, FreeOnTerminateReleasesItselfAfterItsEndHandler) {
    HeadlessApp app;
    std::atomic<bool> go{false};
    bool terminated = false;
    // Watches the thread without keeping it alive, so its expiry shows the release.
    std::weak_ptr<LambdaThread> weak;
    {
        // Made but not started, so that both properties below are set before the thread can end.
        auto thread = TThread::Make<LambdaThread>([&](LambdaThread& self) {
            while (!go && !self.Terminated()) std::this_thread::yield();
        });
        thread->FreeOnTerminate = true;
        thread->OnTerminate = [&](TObject*) { terminated = true; };
        thread->Start();
        weak = thread;
    }
    EXPECT_FALSE(weak.expired());  // kept by the application while it runs
    // Only now may the body end; before, the thread could have been gone by the check above.
    go = true;
    while (!weak.expired()) Application.HandleMessage();
    EXPECT_TRUE(terminated);
}

TEST(Thread, TerminateIsSeenByExecuteAndDestructionWaits) {
    HeadlessApp app;
    std::atomic<int> laps{0};
    {
        auto thread = TThread::Create<LambdaThread>([&](LambdaThread& self) {
            // Has no other way out, so the test ends only if the destructor sets Terminated.
            while (!self.Terminated()) {
                // The thread may be waiting in this call when the destructor begins; a destructor
                // that only joined would then wait forever.
                TThread::Synchronize([&] { ++laps; });
            }
        });
        while (laps < 3) Application.HandleMessage();
    }  // the destructor terminates the thread and serves it until it ends
    EXPECT_GE(laps, 3);
}

}  // namespace
