/*
 * Checks the transition image control on a headless backend through the pixels, rectangles and
 * repaint requests it produces. The shared fixture puts the control in a large window with
 * threading off, so results can be read straight after a call. A picture is either cut in at once,
 * which leaves it in ScreenBitmap, or held in a manual transition, during which its placement and
 * the captured old image can be inspected. A held transition is stopped before the next case
 * reuses the control, and pending repaints are flushed with Update before the window's invalid
 * area is read.
 */
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "platform/app/Application.h"
#include "platform/app/Window.h"
#include "platform/graphics/Canvas.h"
#include "support/HeadlessApp.h"
#include "transition/TransitionImage.h"

namespace {

bool AllPixels(const TBitmap& bitmap, TColor color) {
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            if (PixelAt(bitmap, x, y) != color) return false;
    return true;
}

// Members are built in this order and destroyed in reverse, so the application outlives the
// window, and the window outlives the control parented to it.
struct ImageFixture : ::testing::Test {
    HeadlessApp app;
    TWindow window;
    TTransitionImage image;
    ImageFixture() {
        window.SetBounds(0, 0, 1200, 1200);
        image.SetParent(&window);
        image.SetThreaded(false);
    }
    // Shows `picture` at once (a cut), so that ScreenBitmap holds it.
    void Show(std::unique_ptr<TPicture> picture) {
        image.SetPicture(picture.get());
        image.SetStyle(0);
        image.Execute();
    }
    // Prepares a transition to a picture of that size and holds it.
    void Prepare(int width, int height) {
        // The temporary picture is destroyed at the end of this statement, before Execute runs, so
        // the tests rely on the control not needing the caller's object afterwards. Manual stays
        // on; a later Show needs it switched off first.
        image.SetPicture(SolidPicture(width, height, clBlue).get());
        image.SetManual(true);
        image.Execute();
    }
    // What the window shows.
    TBitmap& Screen() { return app.Backend().ScreenOf(window); }
    // Painting what is pending first means that NeedsPaint afterwards answers for `change` alone.
    bool Repaints(const std::function<void()>& change) {
        window.Update();
        change();
        return window.NeedsPaint();
    }
};

TEST(TransitionImage, NewControlHasItsDefaultsAndPaintsOnlyItsColour) {
    HeadlessApp app;
    TTransitionImage image;
    EXPECT_EQ(image.Step(), 4);
    EXPECT_EQ(image.Delay(), 40);
    EXPECT_EQ(image.Style(), 51);
    EXPECT_TRUE(image.AutoSize());
    EXPECT_TRUE(image.Threaded());
    EXPECT_EQ(image.ThreadPriority(), tpNormal);
    EXPECT_EQ(image.BgMode(), bmTiled);
    EXPECT_FALSE(image.Center() || image.Stretch() || image.StretchFine() || image.Reverse() ||
                 image.Manual() || image.Busy());
    EXPECT_EQ(image.BoundsRect(), (TRect{0, 0, 100, 100}));
    EXPECT_EQ(image.Color(), clWindow);
    EXPECT_TRUE(image.ParentColor());
    EXPECT_TRUE(image.ScreenBitmap().Empty());
    EXPECT_TRUE(image.ControlStyle() & csOpaque);

    image.Paint();
    // An ASSERT, because AllPixels would also accept an empty buffer.
    ASSERT_EQ(image.PaintBuffer().Width(), 100);
    EXPECT_TRUE(AllPixels(image.PaintBuffer(), ColorToRGB(clWindow)));

    // In the designer a dashed outline runs along the edge; the inside keeps the colour.
    image.SetDesigning(true);
    image.Paint();
    const TBitmap& buffer = image.PaintBuffer();
    EXPECT_EQ(PixelAt(buffer, 0, 0), clBlack);
    int dark = 0;
    // Adds 1 for each black pixel of the top row. More than 30 but fewer than 100 means a broken
    // line, whatever the dash pattern.
    for (int x = 0; x < 100; ++x) dark += PixelAt(buffer, x, 0) == clBlack;
    EXPECT_GT(dark, 30);
    EXPECT_LT(dark, 100);
    EXPECT_EQ(PixelAt(buffer, 50, 50), ColorToRGB(clWindow));
}

TEST(TransitionImage, StepIsKeptWithinOneToHundred) {
    HeadlessApp app;
    TTransitionImage image;
    for (auto [written, read] :
         {std::pair<int, int>{0, 1}, {1, 1}, {57, 57}, {100, 100}, {150, 100}, {65535, 100}}) {
        image.SetStep(static_cast<std::uint16_t>(written));
        EXPECT_EQ(image.Step(), read) << "written " << written;
    }
}

TEST(TransitionImage, FitRectKeepsProportionsAndCentres) {
    struct Case {
        TRect src, bounds, fit;
    };
    // The smaller of the two scales wins and the slack is split evenly. For 800 x 600 in 1024 x
    // 1024 that is 1.28: the height becomes 768, leaving (1024 - 768) / 2 = 128 above and below.
    // In the last case the source's own offset plays no part.
    for (const Case& c : {
             Case{{0, 0, 800, 600}, {0, 0, 1024, 1024}, {0, 128, 1024, 896}},  // width limits
             Case{{0, 0, 400, 300}, {0, 0, 800, 600}, {0, 0, 800, 600}},       // a tie, scaled up
             Case{{0, 0, 100, 400}, {10, 20, 210, 220}, {85, 20, 135, 220}},   // height limits
             Case{{-100, -100, 900, 700}, {0, 0, 800, 600}, {25, 0, 775, 600}},
         })
        EXPECT_EQ(TCustomTransitionImage::FitRect(c.src, c.bounds), c.fit);
}

TEST_F(ImageFixture, PicRectCentresAndCutsLargePicturesEqually) {
    struct Case {
        bool center;
        int w, h;
        TRect picRect;
    };
    image.SetAutoSize(false);
    image.SetBounds(0, 0, 800, 600);
    // An offset is half the size difference: (800 - 1000) / 2 = -100. With 801 x 601 the
    // difference is -1, which halves to 0 and not to -1, so the odd column and row stick out at
    // the right and bottom.
    for (const Case& c :
         {Case{true, 1000, 800, {-100, -100, 900, 700}}, Case{true, 801, 601, {0, 0, 801, 601}},
          Case{true, 200, 100, {300, 250, 500, 350}}, Case{false, 1000, 800, {0, 0, 1000, 800}}}) {
        image.SetCenter(c.center);
        Prepare(c.w, c.h);
        EXPECT_EQ(image.PicRect(), c.picRect) << c.w << "x" << c.h;
        image.Stop();
    }
}

// OldBitmap is what the screen showed where the new picture will lie, at its size: a part of
// the old picture, all of it, or the colour where nothing was.
TEST_F(ImageFixture, TheCaptureIsWhatTheScreenShowedWhereTheNewPictureLies) {
    struct Case {
        bool center, stretch;
        int w, h;
        TPoint from;  // where OldBitmap's (0, 0) lay on the old screen
    };
    image.SetAutoSize(false);
    image.SetBounds(0, 0, 40, 30);
    image.SetColor(clWhite);
    for (const Case& c : {Case{true, false, 20, 10, {10, 10}}, Case{false, false, 40, 30, {0, 0}},
                          Case{false, false, 16, 12, {0, 0}}, Case{true, false, 50, 40, {-5, -5}},
                          Case{false, true, 80, 60, {0, 0}}}) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        auto old = SolidPicture(40, 30, clBlack);
        auto& pixels = static_cast<TBitmap&>(*old->Graphic());
        // Each old pixel stores its own position, so a captured pixel tells where it came from:
        // (12, 7) is 0x070C. The largest value is 0x1D27, so none can be mistaken for clWhite.
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) SetPixelAt(pixels, x, y, TColor(y << 8 | x));
        // The previous case leaves its placement and manual mode behind. Resetting them lets the
        // old picture fill the control from (0, 0) at once, so that control and picture
        // coordinates agree.
        image.SetCenter(false);
        image.SetStretch(false);
        image.SetManual(false);
        Show(std::move(old));
        image.SetCenter(c.center);
        image.SetStretch(c.stretch);
        Prepare(c.w, c.h);
        const TBitmap& captured = *image.OldBitmap();
        ASSERT_EQ(captured.Width(), c.w);
        ASSERT_EQ(captured.Height(), c.h);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                // Stretching squeezes 80 x 60 into 40 x 30, so each screen pixel serves a 2 x 2
                // block: captured (13, 7) comes from (6, 3). A picture starting at (-5, -5) has a
                // border off the control, expected in its colour.
                const int ox = c.from.X + (c.stretch ? x / 2 : x);
                const int oy = c.from.Y + (c.stretch ? y / 2 : y);
                const bool shown = ox >= 0 && ox < 40 && oy >= 0 && oy < 30;
                ASSERT_EQ(PixelAt(captured, x, y), shown ? TColor(oy << 8 | ox) : clWhite)
                    << x << ", " << y;
            }
        image.Stop();
    }
}

TEST_F(ImageFixture, InvalidatePicRectMapsImageAreasToTheWindow) {
    // Stretched in proportion: 800 x 600 in 1024 x 1024 lies at (0, 128, 1024, 896).
    image.SetAutoSize(false);
    image.SetBounds(5, 7, 1024, 1024);
    image.SetStretch(true);
    image.SetStretchFine(true);
    Prepare(800, 600);
    window.Update();
    image.InvalidatePicRect({0, 0, 264, 600});
    // The scale is 1.28, so the right edge 264 becomes 337.92, rounded to 338, and the control's
    // left 5 makes it 343. Vertically, 128 + 7 = 135 and 768 + 128 + 7 = 903.
    EXPECT_EQ(window.InvalidArea().Bounds(), (TRect{5, 135, 343, 903}));
    image.Stop();

    // Unstretched, the area is moved with the centred image and cut to it.
    image.SetStretch(false);
    image.SetBounds(0, 0, 400, 300);
    for (auto [center, expected] :
         {std::pair{true, TRect{100, 100, 150, 200}}, std::pair{false, TRect{0, 0, 50, 100}}}) {
        image.SetCenter(center);
        Prepare(200, 100);
        window.Update();
        image.InvalidatePicRect({-10, -10, 50, 500});
        EXPECT_EQ(window.InvalidArea().Bounds(), expected) << "center " << center;
        image.Stop();
    }
}

TEST(TransitionImage, DrawTiledStartsTopLeftAndOverhangsByWholeTiles) {
    HeadlessApp app;
    auto tile = SolidBitmap(100, 100, clBlue);
    SetPixelAt(*tile, 0, 0, clRed);
    auto target = SolidBitmap(400, 400, clBlack);
    // The red corner marks where each tile starts. Across, the third tile starts at 200 and
    // reaches past the 250 asked for. Down, two tiles fill 200 exactly, yet a third row starting
    // at 200 is expected too.
    TCustomTransitionImage::DrawTiled(target->Canvas(), {0, 0, 250, 200}, tile.get());
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            const bool tiled = row < 3 && col < 3;  // 3 x 3 tiles, the last row below 200
            EXPECT_EQ(PixelAt(*target, col * 100, row * 100), tiled ? clRed : clBlack)
                << "tile " << row << "," << col;
        }
    TCustomTransitionImage::DrawTiled(target->Canvas(), {0, 0, 250, 200}, nullptr);  // nothing
}

TEST_F(ImageFixture, BackgroundModesPlaceTheBackgroundPicture) {
    struct Case {
        TBackgroundMode mode;
        TPoint background, color;  // a point showing the background, one showing Color
    };
    image.SetAutoSize(false);
    image.SetColor(clWhite);
    image.SetBgPicture(SolidPicture(50, 50, clBlue).get());
    // A coordinate of -1 means there is no such point to check. Centred, the 50 x 50 picture
    // covers 25 to 74 of the 100 x 100 control, so (25, 25) is its first pixel and (10, 10) lies
    // outside.
    for (const Case& c :
         {Case{bmNone, {-1, -1}, {75, 75}}, Case{bmTiled, {75, 75}, {-1, -1}},
          Case{bmStretched, {99, 99}, {-1, -1}}, Case{bmCentered, {25, 25}, {10, 10}}}) {
        image.SetBgMode(c.mode);
        image.Paint();
        if (c.background.X >= 0) {
            EXPECT_EQ(PixelAt(image.PaintBuffer(), c.background.X, c.background.Y), clBlue)
                << int{c.mode};
        }
        if (c.color.X >= 0) {
            EXPECT_EQ(PixelAt(image.PaintBuffer(), c.color.X, c.color.Y), clWhite) << int{c.mode};
        }
    }
    // Larger than the control, centred at a negative offset: (20, 10) of it lands at (0, 0).
    auto large = SolidPicture(140, 120, clBlue);
    SetPixelAt(static_cast<TBitmap&>(*large->Graphic()), 20, 10, clRed);
    // The mode is still bmCentered from the last case above; the offsets are (100 - 140) / 2 = -20
    // and (100 - 120) / 2 = -10.
    image.SetBgPicture(large.get());
    image.Paint();
    EXPECT_EQ(PixelAt(image.PaintBuffer(), 0, 0), clRed);
    EXPECT_EQ(PixelAt(image.PaintBuffer(), 1, 0), clBlue);
}

TEST_F(ImageFixture, WritesRepaintOnlyWhenSomethingVisibleChanges) {
    image.SetAutoSize(false);
    EXPECT_FALSE(Repaints([&] { image.SetBgMode(bmCentered); }));  // no background picture
    // The order of the steps matters: under bmNone a new background picture stays invisible, then
    // bmTiled reveals it and nullptr removes it again.
    image.SetBgMode(bmNone);
    EXPECT_FALSE(Repaints([&] { image.SetBgPicture(SolidPicture(5, 5, clRed).get()); }));
    EXPECT_TRUE(Repaints([&] { image.SetBgMode(bmTiled); }));
    EXPECT_TRUE(Repaints([&] { image.SetBgPicture(nullptr); }));
    EXPECT_FALSE(Repaints([&] { image.SetStretch(true); }));  // nothing shown yet
    EXPECT_FALSE(Repaints([&] { image.SetPicture(SolidPicture(30, 20, clRed).get()); }));
    Show(SolidPicture(30, 20, clRed));
    EXPECT_TRUE(Repaints([&] { image.SetStretchFine(true); }));
    EXPECT_TRUE(Repaints([&] { image.SetCenter(true); }));
}

TEST_F(ImageFixture, PaintShowsTheImageFittedWithBackgroundBands) {
    image.SetAutoSize(false);
    image.SetBounds(0, 0, 128, 128);
    image.SetColor(clWhite);
    Show(SolidPicture(80, 60, clRed));
    image.SetStretch(true);
    image.SetStretchFine(true);
    window.Update();
    // 80 x 60 fitted into 128 x 128 is (0, 16, 128, 112).
    for (auto [y, color] : {std::pair{15, clWhite}, {16, clRed}, {111, clRed}, {112, clWhite}})
        EXPECT_EQ(PixelAt(Screen(), 64, y), color) << "row " << y;
}

TEST_F(ImageFixture, RepaintsAtItsPlaceOnTheWindowWithItsColourAroundThePicture) {
    window.SetColor(clBlack);
    image.SetAutoSize(false);
    image.SetBounds(7, 5, 30, 20);
    image.SetColor(clWhite);
    image.SetCenter(true);
    Show(SolidPicture(10, 6, clRed));
    window.Update();
    // The picture centred at (10, 7) of the control, so at (17, 12)-(27, 18) of the window.
    const struct {
        // The probes straddle each edge of the picture and of the control. The control covers
        // columns 7 to 36 and rows 5 to 24, so 37 and 25 already belong to the black window.
        int x, y;
        TColor color;
    } probes[] = {{17, 12, clRed},   {26, 17, clRed},   {16, 12, clWhite}, {27, 17, clWhite},
                  {17, 11, clWhite}, {26, 18, clWhite}, {7, 5, clWhite},   {36, 24, clWhite},
                  {6, 5, clBlack},   {37, 24, clBlack}, {20, 4, clBlack},  {20, 25, clBlack}};
    for (const auto& p : probes)
        EXPECT_EQ(PixelAt(Screen(), p.x, p.y), p.color) << p.x << "," << p.y;
}

TEST_F(ImageFixture, ATallPictureShowsWholeAcrossTheBandsTheWindowIsPaintedIn) {
    // The window, 1200 pixels wide, is painted in bands of some 290 rows; the picture has
    // stripes of 100 rows, red and blue in turn.
    window.SetColor(clBlack);
    image.SetBounds(7, 5, 0, 0);
    auto picture = SolidPicture(300, 1000, clRed);
    auto& bitmap = static_cast<TBitmap&>(*picture->Graphic());
    bitmap.Canvas().Brush.Color = clBlue;
    for (int y = 100; y < 1000; y += 200) bitmap.Canvas().FillRect({0, y, 300, y + 100});
    Show(std::move(picture));
    window.Update();
    const TBitmap& screen = Screen();
    int wrong = 0;
    // The columns are the two just outside the picture, its first and last, and one in the middle.
    // Row 105 gives (105 - 5) / 100 = 1, an odd stripe, so blue. Only the first mismatch is
    // reported, to keep the log short.
    for (int y = 0; y < 1100; ++y)
        for (int x : {6, 7, 150, 306, 307}) {
            const bool inside = x >= 7 && x < 307 && y >= 5 && y < 1005;
            const TColor expected = !inside ? clBlack : ((y - 5) / 100) % 2 ? clBlue : clRed;
            if (PixelAt(screen, x, y) != expected && wrong++ == 0)
                ADD_FAILURE() << "first wrong pixel at " << x << "," << y;
        }
    EXPECT_EQ(wrong, 0);
}

TEST_F(ImageFixture, ClearDiscardsTheImageOnlyWhenIdleAndUnused) {
    EXPECT_FALSE(Repaints([&] { image.Clear(); }));  // already empty

    Show(SolidPicture(30, 20, clRed));
    const TRect picRect = image.PicRect();
    // While another thread holds the image's canvas, Clear does nothing.
    std::promise<void> locked, cleared;
    // The two promises fix the order across threads: the lock is held before Clear is called and
    // stays held until Clear has returned. Clear must give up at once; if it waited for the lock,
    // both threads would wait for each other forever.
    std::thread holder([&] {
        TCanvas& canvas = image.ScreenBitmap().Canvas();
        canvas.Lock();
        locked.set_value();
        cleared.get_future().wait();
        canvas.Unlock();
    });
    locked.get_future().wait();
    EXPECT_FALSE(Repaints([&] { image.Clear(); }));
    cleared.set_value();
    holder.join();
    EXPECT_FALSE(image.ScreenBitmap().Empty());

    EXPECT_TRUE(Repaints([&] { image.Clear(); }));
    EXPECT_TRUE(image.ScreenBitmap().Empty());
    EXPECT_EQ(image.PicRect(), picRect);
    EXPECT_EQ(image.Progress(), 100);

    Prepare(30, 20);  // Busy: Clear leaves the image alone
    image.Clear();
    EXPECT_FALSE(image.ScreenBitmap().Empty());
}

TEST_F(ImageFixture, AutoSizeFollowsThePictureUnlessAligned) {
    int changes = 0;
    image.OnChange = [&](TObject* sender) {
        EXPECT_EQ(sender, &image);
        ++changes;
    };
    image.SetPicture(SolidPicture(30, 20, clRed).get());
    EXPECT_EQ(image.BoundsRect(), (TRect{0, 0, 30, 20}));
    image.SetAlign(alClient);
    image.SetPicture(SolidPicture(60, 40, clRed).get());
    EXPECT_EQ(image.BoundsRect(), window.ClientRect());
    image.SetAlign(alNone);
    image.SetAutoSize(false);
    // Switching AutoSize off and on again applies the picture's 60 x 40 size, which the alignment
    // had held back.
    image.SetAutoSize(true);
    EXPECT_EQ(image.BoundsRect(), (TRect{0, 0, 60, 40}));
    image.SetPicture(nullptr);
    // Three assignments, the null one included, give three events; changing the alignment or
    // AutoSize adds none.
    EXPECT_EQ(changes, 3);
    EXPECT_FALSE(image.Busy());  // assigning never starts a transition
}

TEST_F(ImageFixture, PaintRequestsFromOtherThreadsAreIgnored) {
    // Perform runs the handler on the calling thread, so this request comes from a foreign thread.
    // The paint buffer staying empty shows that it was dropped.
    std::thread other([&] { image.Perform(WM_PAINT); });
    other.join();
    EXPECT_EQ(image.PaintBuffer().Width(), 0);
    EXPECT_EQ(image.Perform(WM_ERASEBKGND), 1);
    image.Perform(WM_PAINT);
    EXPECT_EQ(image.PaintBuffer().Width(), 100);
    EXPECT_FALSE(image.Painting());
}

TEST_F(ImageFixture, MouseEnterAndLeaveReachTheEvents) {
    std::vector<std::string> log;
    image.OnMouseEnter = [&](TObject*) { log.push_back("enter"); };
    image.OnMouseLeave = [&](TObject*) { log.push_back("leave"); };
    // The control spans columns 0 to 99: 50 enters it, 60 stays inside and must not raise a second
    // enter, and 150 leaves it.
    for (int x : {50, 60, 150})
        window.HandleInput(
            {.kind = TInputEvent::Kind::MouseMove, .window = window.Handle(), .X = x, .Y = 50});
    EXPECT_EQ(log, (std::vector<std::string>{"enter", "leave"}));
}

}  // namespace
