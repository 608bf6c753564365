/*
 * Paints windows in plain colours and reads the pixels back over a second X connection, so the
 * checks see the screen itself and not what the application believes it drew. The SdlScreen tests
 * run once for each of the two present paths; the others look at the requests meant for a window
 * manager and at which path gets chosen. Since the server draws on its own time, a changed pixel
 * is awaited with Eventually, and pixels that must not have changed are read only after such a
 * wait.
 */
#include <gtest/gtest.h>

#include "XScreen.h"
#include "platform/app/Application.h"
#include "platform/app/ImageControl.h"
#include "platform/app/Screen.h"
#include "platform/app/Window.h"
#include "platform/graphics/Canvas.h"
#include "support/HeadlessApp.h"

namespace {

// Red is the lowest byte, the same order in which XScreen::Pixel returns its colours.
constexpr TColor kRed = 0x0000FF;
constexpr TColor kGreen = 0x00FF00;
constexpr TColor kBlue = 0xFF0000;

class SdlScreen : public ::testing::TestWithParam<TSdlPresentPath> {
  protected:
    // Paints and shows `window` in `color` at `bounds`; topmost first, as the saver does.
    void Show(TWindow& window, TColor color, const TRect& bounds, bool topmost) {
        window.SetColor(color);
        window.SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
        if (topmost) MakeTopmost(window);
        window.Show();
        Application.ProcessMessages();
    }

    // The back end belongs to the fixture, so it outlives the windows, which are locals of the
    // test bodies.
    SdlApp app_{GetParam()};
    XScreen x_;
};

TEST_P(SdlScreen, TopmostWindowCoversTheScreenAndShowsOnlyWhatWasPresented) {
    ASSERT_EQ(app_.Backend().ScreenSize(), (TSize{1024, 768}));
    TWindow window;
    Show(window, kRed, {0, 0, ScreenWidth(), ScreenHeight()}, true);
    EXPECT_TRUE(Eventually([&] {
        return x_.Pixel(0, 0) == kRed && x_.Pixel(1023, 767) == kRed && x_.Pixel(512, 384) == kRed;
    }));

    // A picture over the window; two parts of it change, and only the first is presented.
    TImageControl image;
    image.SetParent(&window);
    image.SetAutoSize(true);
    // The picture has the window's own red, so any other colour seen later must come from the
    // drawing below.
    image.Picture().SetGraphic(SolidBitmap(ScreenWidth(), ScreenHeight(), kRed));
    window.Update();
    // This draws into the bitmap alone; the screen keeps the old pixels until Present is called.
    TCanvas& canvas = static_cast<TBitmap&>(*image.Picture().Graphic()).Canvas();
    canvas.Brush.Color = kGreen;
    canvas.FillRect({10, 10, 110, 60});
    canvas.FillRect({600, 500, 700, 560});
    app_.Backend().Present(window, TRegion::Rect(10, 10, 110, 60));
    EXPECT_TRUE(
        Eventually([&] { return x_.Pixel(10, 10) == kGreen && x_.Pixel(109, 59) == kGreen; }));
    // (650, 530) is already green in the bitmap, inside the second rectangle, but that part was
    // not presented.
    EXPECT_EQ(x_.Pixel(650, 530), kRed);

    // A region of many bands arrives whole.
    canvas.Brush.Color = kBlue;
    TRegion bands;
    // The rows 100, 103, ... 397 make 100 bands, each one pixel high with two untouched rows after
    // it.
    for (int y = 100; y < 400; y += 3) {
        canvas.FillRect({200, y, 900, y + 1});
        bands.Combine(TRegion::Rect(200, y, 900, y + 1), TRegionOp::Or);
    }
    app_.Backend().Present(window, bands);
    EXPECT_TRUE(
        Eventually([&] { return x_.Pixel(200, 100) == kBlue && x_.Pixel(899, 397) == kBlue; }));
    // Row 101 lies between the first two bands; blue here would mean that more than the bands was
    // drawn.
    EXPECT_EQ(x_.Pixel(500, 101), kRed);
}

TEST_P(SdlScreen, UncoveredPartIsShownAgain) {
    TWindow window;
    Show(window, kGreen, {0, 0, 400, 300}, false);
    ASSERT_TRUE(Eventually([&] { return x_.Pixel(150, 150) == kGreen; }));
    // Another program's window over ours for a moment; nobody keeps what lay below it.
    XSetWindowAttributes attributes{};
    // Override-redirect keeps a window manager, if one runs, from moving or decorating this
    // window.
    attributes.override_redirect = True;
    attributes.background_pixel = BlackPixel(x_.Get(), DefaultScreen(x_.Get()));
    const Window other =
        XCreateWindow(x_.Get(), x_.Root(), 100, 100, 100, 100, 0, CopyFromParent, InputOutput,
                      CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(x_.Get(), other);
    XSync(x_.Get(), False);
    // Without this wait the final check could pass before the window had ever been covered.
    ASSERT_TRUE(Eventually([&] { return x_.Pixel(150, 150) == 0; }));
    XDestroyWindow(x_.Get(), other);
    XSync(x_.Get(), False);
    EXPECT_TRUE(Eventually([&] {
        // The window can only repaint once the application handles the server's expose event,
        // which may arrive after any of the tries, so messages are processed in each of them.
        Application.ProcessMessages();
        return x_.Pixel(150, 150) == kGreen && x_.Pixel(199, 199) == kGreen;
    }));
}

TEST_P(SdlScreen, WindowThatDoesNotCoverTheScreenKeepsItsPlace) {
    TWindow window;
    Show(window, kBlue, {100, 50, 400, 250}, true);
    EXPECT_TRUE(
        Eventually([&] { return x_.Pixel(100, 50) == kBlue && x_.Pixel(399, 249) == kBlue; }));
    // Right and bottom are exclusive: the last blue pixel is (399, 249), and both points checked
    // here lie just outside.
    EXPECT_NE(x_.Pixel(99, 49), kBlue);
    EXPECT_NE(x_.Pixel(400, 250), kBlue);
}

INSTANTIATE_TEST_SUITE_P(Paths, SdlScreen,
                         ::testing::Values(TSdlPresentPath::Texture, TSdlPresentPath::X11Image),
                         [](const auto& info) {
                             return info.param == TSdlPresentPath::Texture ? "Texture" : "X11Image";
                         });

// Without a window manager these stay requests: written into the window's state while it
// is hidden, sent to the root window once it shows.
TEST(SdlTopmost, AsksForFullScreenOnlyForAWindowThatCoversThePrimaryDisplay) {
    struct Case {
        TRect bounds;
        bool fullScreen;
    };
    // Reaching past the display still counts as covering it; one missing row, 767 of 768, does
    // not.
    for (const Case& c : {Case{{0, 0, 1024, 768}, true}, Case{{-10, -10, 1100, 800}, true},
                          Case{{100, 50, 400, 250}, false}, Case{{0, 0, 1024, 767}, false}}) {
        SCOPED_TRACE(c.bounds.Bottom);
        SdlApp app(TSdlPresentPath::X11Image);
        XScreen x;
        // This has to come before Show: the server reports only what is sent after the selection.
        x.WatchWmRequests();
        TWindow window;
        window.SetBounds(c.bounds.Left, c.bounds.Top, c.bounds.Width(), c.bounds.Height());
        MakeTopmost(window);
        window.Show();
        const std::vector<Window> ours = x.Named("Tolvex");
        ASSERT_EQ(ours.size(), 1u);
        const std::set<std::string> state = x.WmState(ours.front());
        EXPECT_TRUE(state.contains("_NET_WM_STATE_ABOVE"));
        EXPECT_TRUE(state.contains("_NET_WM_STATE_SKIP_TASKBAR"));
        EXPECT_EQ(state.contains("_NET_WM_STATE_FULLSCREEN"), c.fullScreen);
    }
}

TEST(SdlScreenPath, X11PresentsThroughXlib) {
    SdlApp app;
    // No path is settled until the first window exists; then the automatic choice on X11 is Xlib.
    EXPECT_EQ(app.Backend().PresentsThroughX11(), std::nullopt);
    TWindow window;
    EXPECT_EQ(app.Backend().PresentsThroughX11(), true);
}

}  // namespace
