/*
 * Paints a window and its graphic controls on a headless backend and checks the pixels, messages
 * and bounds that come out. The fixture holds one navy window of 200 by 100; tests parent local
 * controls to it, call Update to paint, and read the result from the backend's picture of the
 * window. Input goes in straight through HandleInput, or is injected into the backend and
 * delivered by ProcessMessages. Several tests blacken that picture themselves first, so that
 * whatever is still black afterwards was not repainted.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app/Application.h"
#include "platform/app/Control.h"
#include "platform/app/Screen.h"
#include "platform/app/Window.h"
#include "platform/graphics/Canvas.h"
#include "support/HeadlessApp.h"

namespace {

// Fills itself with its colour and marks its own top-left pixel; counts its paints.
class Swatch : public TGraphicControl {
  public:
    explicit Swatch(bool opaque) {
        if (opaque) SetControlStyle(csOpaque);
    }
    int Paints = 0;

  protected:
    // The red mark must come after the fill, which covers the whole client area. Being at the
    // control's own (0, 0), it shows where the control's origin landed in the window.
    void Paint() override {
        ++Paints;
        Canvas().Brush.Color = Color();
        Canvas().FillRect(ClientRect());
        Canvas().Brush.Color = clRed;
        Canvas().FillRect({0, 0, 1, 1});
    }
};

struct WindowFixture : ::testing::Test {
    // Declared before the window, so the application is set up first and torn down last.
    HeadlessApp app;
    TWindow window;
    WindowFixture() {
        window.SetBounds(0, 0, 200, 100);
        window.SetColor(clNavy);
    }
    // What the window shows.
    TBitmap& Screen() { return app.Backend().ScreenOf(window); }
};

TEST_F(WindowFixture, ControlsPaintInTheirOwnCoordinatesOnlyWhereInvalid) {
    Swatch swatch(true);
    swatch.SetColor(clLime);
    swatch.SetBounds(10, 20, 50, 40);
    swatch.SetParent(&window);
    window.Update();
    EXPECT_EQ(PixelAt(Screen(), 10, 20), clRed);  // the control's (0, 0)
    EXPECT_EQ(PixelAt(Screen(), 59, 59), clLime);
    // Right and bottom edges are exclusive: 10 + 50 = 60 is the first column beyond the swatch,
    // and (59, 59) is its last pixel.
    EXPECT_EQ(PixelAt(Screen(), 60, 59), clNavy);
    EXPECT_FALSE(window.NeedsPaint());

    // A later repaint of part of the window changes only that part.
    swatch.SetColor(clYellow);  // invalidates the control...
    window.Update();
    // Painted over behind the window's back: the window still counts as up to date, so only the
    // area invalidated next may lose its black.
    Screen().Canvas().Brush.Color = clBlack;
    Screen().Canvas().FillRect(window.ClientRect());
    window.InvalidateRect({30, 30, 40, 35});  // ...this only
    window.Update();
    EXPECT_EQ(PixelAt(Screen(), 30, 30), clYellow);
    EXPECT_EQ(PixelAt(Screen(), 39, 34), clYellow);
    EXPECT_EQ(PixelAt(Screen(), 40, 34), clBlack);
    // Paint draws the red mark again, but it lies outside the invalid area and is clipped away.
    EXPECT_EQ(PixelAt(Screen(), 10, 20), clBlack);
    ASSERT_FALSE(app.Backend().PresentedAreas.empty());
    EXPECT_EQ(app.Backend().PresentedAreas.back().Area, (TRect{30, 30, 40, 35}));
}

TEST_F(WindowFixture, AControlThatIsNotOpaqueDrawsOverTheBackground) {
    class Blank : public TGraphicControl {
    } seeThrough;  // draws nothing
    Swatch opaque(true);
    opaque.SetColor(clLime);
    opaque.SetBounds(0, 0, 100, 100);
    seeThrough.SetBounds(100, 0, 100, 100);
    opaque.SetParent(&window);
    seeThrough.SetParent(&window);
    // Neither the window nor the swatch paints black, so navy at (150, 50) can only come from a
    // background painted under the see-through control.
    Screen().Canvas().Brush.Color = clBlack;
    Screen().Canvas().FillRect(window.ClientRect());
    window.Invalidate();
    window.Update();
    EXPECT_EQ(PixelAt(Screen(), 50, 50), clLime);
    EXPECT_EQ(PixelAt(Screen(), 150, 50), clNavy);
}

// A window wider than a band of 1 MB holds about 174 rows: it is painted in bands, and every
// band shows what one paint of the whole would, controls across band edges included.
TEST(Window, BandsShowTheWholeWindowAsOnePaintWould) {
    HeadlessApp app;
    TWindow window;
    window.SetBounds(0, 0, 2000, 700);
    window.SetColor(clNavy);
    // Draws a yellow pixel where (3x + y) % 7 == 0 and nothing elsewhere.
    class Sparse : public TGraphicControl {
        void Paint() override {
            for (int y = 0; y < Height(); ++y)
                for (int x = 0; x < Width(); ++x)
                    if ((3 * x + y) % 7 == 0) SetPixelAt(Canvas().Target(), x, y, clYellow);
        }
    } sparse;
    // A row takes 6000 bytes. With bands of 174 rows from the top, edges fall at rows 174, 348,
    // 522 and 696: the swatch (300 to 400) crosses one and the sparse control (150 to 550) crosses
    // three.
    Swatch swatch(true);
    swatch.SetColor(clLime);
    swatch.SetBounds(50, 300, 600, 100);
    sparse.SetBounds(100, 150, 1700, 400);
    swatch.SetParent(&window);
    sparse.SetParent(&window);
    window.Update();

    const TBitmap& screen = app.Backend().ScreenOf(window);
    // Tests the topmost layer first: the sparse control was parented last and so paints over the
    // swatch. The red mark at (50, 300) is left of the sparse control, which starts at column 100.
    const auto expected = [&](int x, int y) {
        if (x >= 100 && x < 1800 && y >= 150 && y < 550 && (3 * (x - 100) + (y - 150)) % 7 == 0)
            return clYellow;
        if (x == 50 && y == 300) return clRed;
        if (x >= 50 && x < 650 && y >= 300 && y < 400) return clLime;
        return clNavy;
    };
    // Counts every wrong pixel but reports just the first, since 1.4 million are compared.
    int wrong = 0;
    for (int y = 0; y < 700; ++y)
        for (int x = 0; x < 2000; ++x)
            if (PixelAt(screen, x, y) != expected(x, y) && wrong++ == 0)
                ADD_FAILURE() << "first wrong pixel at " << x << "," << y;
    EXPECT_EQ(wrong, 0);
}

TEST_F(WindowFixture, MouseEntersAndLeavesControlsAndMovesArriveInTheirCoordinates) {
    std::vector<std::string> log;
    struct Spy : Swatch {
        Spy(std::vector<std::string>& log, std::string name)
            : Swatch(true), log(log), name(std::move(name)) {}
        std::vector<std::string>& log;
        std::string name;
        // Notes the message and then passes it on, so the control still handles it as usual.
        void WndProc(TMessage& m) override {
            if (m.Msg == CM_MOUSEENTER) log.push_back("enter " + name);
            if (m.Msg == CM_MOUSELEAVE) log.push_back("leave " + name);
            Swatch::WndProc(m);
        }
    };
    Spy a(log, "a"), b(log, "b");
    a.SetBounds(0, 0, 100, 100);
    b.SetBounds(100, 0, 100, 100);
    a.SetParent(&window);
    b.SetParent(&window);
    b.OnMouseMove = [&](TObject* sender, TShiftState, int x, int y) {
        EXPECT_EQ(sender, &b);
        log.push_back("move b " + std::to_string(x) + "," + std::to_string(y));
    };
    using K = TInputEvent::Kind;
    // The move to 20 stays inside a and logs nothing new. The one to 130 leaves a before it enters
    // b, and reaches b as 130 - 100 = 30.
    for (auto [kind, x] :
         {std::pair{K::MouseMove, 10}, {K::MouseMove, 20}, {K::MouseMove, 130}, {K::MouseLeave, 0}})
        window.HandleInput({.kind = kind, .window = window.Handle(), .X = x, .Y = 5});
    EXPECT_EQ(
        log, (std::vector<std::string>{"enter a", "leave a", "enter b", "move b 30,5", "leave b"}));
}

TEST_F(WindowFixture, AlignedControlsShareTheClientAreaAndFollowItsSize) {
    Swatch top(true), client(true);
    // The top control keeps its height and takes the window's width; the client control gets what
    // is left, rows 10 to 100.
    top.SetHeight(10);
    top.SetAlign(alTop);
    top.SetParent(&window);
    client.SetAlign(alClient);
    client.SetParent(&window);
    EXPECT_EQ(top.BoundsRect(), (TRect{0, 0, 200, 10}));
    EXPECT_EQ(client.BoundsRect(), (TRect{0, 10, 200, 100}));
    window.SetBounds(0, 0, 320, 240);
    EXPECT_EQ(client.BoundsRect(), (TRect{0, 10, 320, 240}));
}

TEST_F(WindowFixture, ParentColorFollowsTheWindowUntilAColourIsSet) {
    Swatch swatch(true);
    EXPECT_EQ(swatch.Color(), clWindow);
    swatch.SetParent(&window);
    EXPECT_EQ(swatch.Color(), clNavy);
    window.SetColor(clBlack);
    EXPECT_EQ(swatch.Color(), clBlack);
    // A colour of its own turns ParentColor off, so the window's later white no longer reaches the
    // swatch.
    swatch.SetColor(clRed);
    window.SetColor(clWhite);
    EXPECT_EQ(swatch.Color(), clRed);
    EXPECT_FALSE(swatch.ParentColor());
}

TEST_F(WindowFixture, ClosingTheMainWindowEndsTheApplication) {
    bool closed = false;
    window.OnClose = [&](TObject*) { closed = true; };
    Application.SetMainForm(&window);
    window.Show();
    // Set only after Show, and still called: the activation arrives with ProcessMessages.
    bool activated = false;
    window.OnActivate = [&](TObject*) { activated = true; };
    Application.ProcessMessages();
    EXPECT_TRUE(activated);
    app.Backend().Inject({.kind = TInputEvent::Kind::CloseRequest, .window = window.Handle()});
    Application.ProcessMessages();
    EXPECT_TRUE(closed);
    EXPECT_FALSE(window.Visible());
    EXPECT_TRUE(Application.Terminated());
}

TEST(Screen, PointerCountsAndStaysOnTheScreen) {
    HeadlessApp app;
    app.Backend().Screen = {800, 600};
    EXPECT_EQ(ScreenWidth(), 800);
    EXPECT_EQ(ScreenHeight(), 600);
    // The count starts at 0; hiding takes one off and showing adds it back.
    EXPECT_EQ(ShowCursor(false), -1);
    EXPECT_EQ(ShowCursor(true), 0);
    // (800, 600) is one past the last pixel each way, so the position is cut to (799, 599).
    SetCursorPos(ScreenWidth(), ScreenHeight());
    EXPECT_EQ(app.Backend().CursorPos, (TPoint{799, 599}));
}

}  // namespace
