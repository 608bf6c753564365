/*
 * Runs the SDL backend's preview host against an X window that the test itself owns, to check
 * drawing, waiting and the end of waiting. The fixture creates the window unmapped, and tests map,
 * unmap or destroy it through the fixture's own X connection. Where the host has to be blocked
 * first, Later makes the change from a second thread, which is joined before the window is used
 * again.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "XScreen.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/system/Errors.h"

namespace {

// Red is the low byte of a TColor and blue the third.
constexpr TColor kRed = 0x0000FF;
constexpr TColor kBlue = 0xFF0000;

// A window of "another program": the test's own, 160 x 120 at (30, 40).
class PreviewHost : public ::testing::Test {
  protected:
    // Xlib buffers requests, so the sync makes sure the server knows the window before the host is
    // given its id.
    PreviewHost() : window_(XCreateSimpleWindow(x_.Get(), x_.Root(), 30, 40, 160, 120, 0, 0, 0)) {
        XSync(x_.Get(), False);
    }
    ~PreviewHost() override {
        if (window_) XDestroyWindow(x_.Get(), window_);
        XSync(x_.Get(), False);
    }
    void Map() {
        XMapWindow(x_.Get(), window_);
        XSync(x_.Get(), False);
    }
    // Runs `change` on the test's window from another thread while the host waits.
    std::thread Later(std::function<void(Display*, Window)> change) {
        // The pause gives the caller time to enter its wait. Until the join, x_ and window_ belong
        // to this thread.
        return std::thread([this, change] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            change(x_.Get(), window_);
            XSync(x_.Get(), False);
        });
    }
    static void Unmap(Display* d, Window w) { XUnmapWindow(d, w); }
    void Destroy(Display* d, Window w) {
        XDestroyWindow(d, w);
        // Zero keeps the destructor from destroying the window a second time.
        window_ = 0;
    }

    XScreen x_;
    Window window_;
    SdlApp app_;
};

TEST_F(PreviewHost, DrawsAtTheTopLeftCutToTheWindow) {
    Map();
    const auto host = app_.Backend().OpenPreviewHost(window_);
    ASSERT_TRUE(host->WaitUntilVisible());
    EXPECT_EQ(host->WindowRect(), (TRect{30, 40, 190, 160}));
    TBitmap picture(200, 150);  // larger than the window
    picture.Canvas().Brush.Color = kRed;
    picture.Canvas().FillRect({0, 0, 80, 150});
    picture.Canvas().Brush.Color = kBlue;
    picture.Canvas().FillRect({80, 0, 200, 150});
    host->Draw(picture);
    // The picture is cut, not scaled: shrunk from 200 to 160 pixels wide, its colour seam would
    // move from column 80 to 64 and column 79 would be blue.
    EXPECT_EQ(x_.Pixel(0, 0, window_), kRed);
    EXPECT_EQ(x_.Pixel(79, 119, window_), kRed);
    EXPECT_EQ(x_.Pixel(80, 0, window_), kBlue);
    EXPECT_EQ(x_.Pixel(159, 119, window_), kBlue);
}

TEST_F(PreviewHost, WaitUntilVisibleSleepsUntilTheWindowIsShown) {
    const auto host = app_.Backend().OpenPreviewHost(window_);
    std::thread map = Later([](Display* d, Window w) { XMapWindow(d, w); });
    EXPECT_TRUE(host->WaitUntilVisible());
    map.join();
}

TEST_F(PreviewHost, WaitsEndWhenTheWindowIsHiddenOrDestroyed) {
    struct Case {
        const char* name;
        bool destroy;
    };
    for (const Case& c : {Case{"hidden", false}, Case{"destroyed", true}}) {
        SCOPED_TRACE(c.name);
        // After the hidden case the window still exists and is only mapped again; a new one is
        // needed only once Destroy has zeroed the id.
        if (!window_) window_ = XCreateSimpleWindow(x_.Get(), x_.Root(), 30, 40, 160, 120, 0, 0, 0);
        Map();
        const auto host = app_.Backend().OpenPreviewHost(window_);
        ASSERT_TRUE(host->WaitUntilVisible());
        std::thread change = Later([&](Display* d, Window w) {
            if (c.destroy)
                Destroy(d, w);
            else
                Unmap(d, w);
        });
        host->WaitWhileVisible();
        change.join();
        if (c.destroy) {
            // A hidden window may come back, but a destroyed one cannot, so the wait has to return
            // false instead of blocking.
            EXPECT_FALSE(host->WaitUntilVisible());
            EXPECT_THROW(host->Draw(TBitmap(4, 4)), Exception);
        }
    }
}

TEST_F(PreviewHost, WaitUntilVisibleIsFalseForAWindowThatIsGoneBeforeOrWhileItWaits) {
    const Window gone = XCreateSimpleWindow(x_.Get(), x_.Root(), 0, 0, 8, 8, 0, 0, 0);
    XDestroyWindow(x_.Get(), gone);
    XSync(x_.Get(), False);
    // Opening a host on a dead or zero id does not throw; the wait is what reports it.
    for (const Window id : {gone, Window{0}})
        EXPECT_FALSE(app_.Backend().OpenPreviewHost(id)->WaitUntilVisible());

    const auto host = app_.Backend().OpenPreviewHost(window_);
    std::thread destroy = Later([this](Display* d, Window w) { Destroy(d, w); });
    EXPECT_FALSE(host->WaitUntilVisible());
    destroy.join();
}

TEST(PreviewHostDisplay, OpeningWithoutADisplayThrows) {
    // The app is built while DISPLAY is still valid, so the failure comes from opening the host.
    SdlApp app;
    const std::string display = std::getenv("DISPLAY");
    setenv("DISPLAY", ":65000", 1);  // no server there
    EXPECT_THROW(app.Backend().OpenPreviewHost(1), Exception);
    // EXPECT_THROW lets the test run on after a failure, so the display is restored for later
    // tests in this process.
    setenv("DISPLAY", display.c_str(), 1);
}

}  // namespace
