#include <gtest/gtest.h>

#include "XScreen.h"
#include "platform/app/Application.h"
#include "platform/app/Screen.h"
#include "platform/app/Window.h"
#include "platform/graphics/Canvas.h"

namespace {

constexpr TColor kRed = 0x0000FF;
constexpr TColor kGreen = 0x00FF00;
constexpr TColor kBlue = 0xFF0000;

class SdlScreen : public ::testing::TestWithParam<TSdlPresentPath> {};

TEST_P(SdlScreen, TopmostWindowCoversTheScreenAndShowsOnlyWhatWasPresented) {
    SdlApp app(GetParam());
    XScreen x;
    ASSERT_EQ(app.Backend().ScreenSize(), (TPoint{1024, 768}));
    TWindow window;
    window.SetColor(kRed);
    window.SetBounds(0, 0, ScreenWidth(), ScreenHeight());
    MakeTopmost(window);
    window.Show();
    Application.ProcessMessages();
    EXPECT_TRUE(Eventually([&] {
        return x.Pixel(0, 0) == kRed && x.Pixel(1023, 767) == kRed && x.Pixel(512, 384) == kRed;
    }));

    // Two parts of the surface change; only the first is presented.
    TCanvas& canvas = window.Surface().Canvas();
    canvas.Brush.Color = kGreen;
    canvas.FillRect({10, 10, 110, 60});
    canvas.FillRect({600, 500, 700, 560});
    app.Backend().Present(window, TRegion::Rect(10, 10, 110, 60));
    EXPECT_TRUE(
        Eventually([&] { return x.Pixel(10, 10) == kGreen && x.Pixel(109, 59) == kGreen; }));
    EXPECT_EQ(x.Pixel(650, 530), kRed);

    // A region of many bands arrives whole.
    canvas.Brush.Color = kBlue;
    TRegion bands;
    for (int y = 100; y < 400; y += 3) {
        canvas.FillRect({200, y, 900, y + 1});
        bands.Combine(TRegion::Rect(200, y, 900, y + 1), TRegionOp::Or);
    }
    app.Backend().Present(window, bands);
    EXPECT_TRUE(
        Eventually([&] { return x.Pixel(200, 100) == kBlue && x.Pixel(899, 397) == kBlue; }));
    EXPECT_EQ(x.Pixel(500, 101), kRed);
}

TEST_P(SdlScreen, UncoveredPartIsShownAgain) {
    SdlApp app(GetParam());
    XScreen x;
    TWindow window;
    window.SetColor(kGreen);
    window.SetBounds(0, 0, 400, 300);
    window.Show();
    Application.ProcessMessages();
    ASSERT_TRUE(Eventually([&] { return x.Pixel(150, 150) == kGreen; }));
    // Another program's window over ours for a moment; nobody keeps what lay below it.
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = BlackPixel(x.Get(), DefaultScreen(x.Get()));
    const Window other =
        XCreateWindow(x.Get(), x.Root(), 100, 100, 100, 100, 0, CopyFromParent, InputOutput,
                      CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(x.Get(), other);
    XSync(x.Get(), False);
    ASSERT_TRUE(Eventually([&] { return x.Pixel(150, 150) == 0; }));
    XDestroyWindow(x.Get(), other);
    XSync(x.Get(), False);
    EXPECT_TRUE(Eventually([&] {
        Application.ProcessMessages();
        return x.Pixel(150, 150) == kGreen && x.Pixel(199, 199) == kGreen;
    }));
}

TEST_P(SdlScreen, WindowThatDoesNotCoverTheScreenKeepsItsPlace) {
    SdlApp app(GetParam());
    XScreen x;
    TWindow window;
    window.SetColor(kBlue);
    window.SetBounds(100, 50, 300, 200);
    MakeTopmost(window);
    window.Show();
    Application.ProcessMessages();
    EXPECT_TRUE(
        Eventually([&] { return x.Pixel(100, 50) == kBlue && x.Pixel(399, 249) == kBlue; }));
    EXPECT_NE(x.Pixel(99, 49), kBlue);
    EXPECT_NE(x.Pixel(400, 250), kBlue);
}

INSTANTIATE_TEST_SUITE_P(Paths, SdlScreen,
                         ::testing::Values(TSdlPresentPath::Texture,
                                           TSdlPresentPath::WindowSurface),
                         [](const auto& info) {
                             return info.param == TSdlPresentPath::Texture ? "Texture"
                                                                           : "WindowSurface";
                         });

// Without a window manager these stay requests: written into the window's state while it
// is hidden, sent to the root window once it shows.
TEST(SdlTopmost, AsksForFullScreenOnlyForAWindowThatCoversThePrimaryDisplay) {
    struct Case {
        TRect bounds;
        bool fullScreen;
    };
    for (const Case& c : {Case{{0, 0, 1024, 768}, true}, Case{{-10, -10, 1100, 800}, true},
                          Case{{100, 50, 400, 250}, false}, Case{{0, 0, 1024, 767}, false}}) {
        SCOPED_TRACE(c.bounds.Bottom);
        SdlApp app(TSdlPresentPath::WindowSurface);
        XScreen x;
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

TEST(SdlScreenPath, SoftwareRendererUnderXvfbPresentsThroughTheSurface) {
    SdlApp app;
    EXPECT_TRUE(app.Backend().PresentsThroughSurface());
}

}  // namespace
