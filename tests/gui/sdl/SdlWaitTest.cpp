/*
 * Times how long the back end's WaitEvent blocks and what ends it: the deadline, a Wake from
 * another thread, or a Wake sent beforehand. Each SdlWait test runs without a window and with one,
 * because making the window is what starts SDL. The last test checks that a preview host alone
 * does not start it.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <thread>

#include "XScreen.h"
#include "platform/app/Clock.h"
#include "platform/app/Window.h"

namespace {

// The waits behave alike before SDL has started (no window yet) and after.
class SdlWait : public ::testing::TestWithParam<bool> {
  protected:
    SdlWait() {
        if (GetParam()) window_ = std::make_unique<TWindow>();
    }
    ~SdlWait() override { window_.reset(); }
    // Milliseconds that WaitEvent took with a deadline `ms` away.
    std::uint64_t Wait(std::uint64_t ms) {
        // WaitEvent takes a point in time on Clock(), not a duration.
        const std::uint64_t start = Clock().Now();
        app_.Backend().WaitEvent(start + ms);
        return Clock().Now() - start;
    }

    SdlApp app_;
    std::unique_ptr<TWindow> window_;
};

TEST_P(SdlWait, ReturnsAtTheDeadline) {
    const std::uint64_t took = Wait(150);
    EXPECT_GE(took, 150u);
    EXPECT_LT(took, 1000u);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO) != 0, GetParam());
}

TEST_P(SdlWait, WakeFromAnotherThreadEndsTheWaitEarly) {
    std::thread waker([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        app_.Backend().Wake();
    });
    const std::uint64_t took = Wait(5000);
    waker.join();
    // The waker may begin its 50 ms sleep before Wait reads the clock, hence the lower bound of
    // 40.
    EXPECT_GE(took, 40u);
    EXPECT_LT(took, 2000u);
}

TEST_P(SdlWait, WakeBeforeTheWaitEndsItAndClearWakeForgetsIt) {
    app_.Backend().Wake();
    EXPECT_LT(Wait(5000), 1000u);
    app_.Backend().Wake();
    app_.Backend().Wake();
    // One ClearWake drops both pending wakes, so the next wait runs its full time.
    app_.Backend().ClearWake();
    EXPECT_GE(Wait(150), 150u);
}

INSTANTIATE_TEST_SUITE_P(SdlStarted, SdlWait, ::testing::Values(false, true));

TEST(SdlStart, PreviewAloneNeverStartsSdl) {
    SdlApp app;
    XScreen x;
    const Window host = XCreateSimpleWindow(x.Get(), x.Root(), 0, 0, 20, 20, 0, 0, 0);
    // The back end may use another connection, so the server must know the host window first.
    XSync(x.Get(), False);
    app.Backend().OpenPreviewHost(host)->WindowRect();
    app.Backend().ClearWake();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    XDestroyWindow(x.Get(), host);
}

}  // namespace
