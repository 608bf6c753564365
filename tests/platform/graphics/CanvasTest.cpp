/*
 * Draws on small in-memory bitmaps and checks the result pixel by pixel. Fills and outlines are
 * turned into rows of '#' and '.' and compared as pictures. Copies start from patterns in which
 * each pixel holds a tag and its own position, so a test can work out which source pixel should
 * have landed where. The remaining tests cover what resizing keeps and fills, and how the canvas
 * lock treats its holder and other threads.
 */
#include <gtest/gtest.h>

#include <climits>
#include <future>
#include <string>
#include <vector>

#include "platform/graphics/BitmapPattern.h"
#include "platform/graphics/Canvas.h"

namespace {

// The bitmap as text, one character per pixel: '#' where it equals `ink`, '.' elsewhere.
std::vector<std::string> Picture(const TBitmap& b, std::uint32_t ink) {
    std::vector<std::string> rows;
    for (int y = 0; y < b.Height(); ++y) {
        std::string row;
        for (int x = 0; x < b.Width(); ++x) row += PixelAt(b, x, y) == ink ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

// The brush must be black before SetSize, which fills the new pixels with it.
std::unique_ptr<TBitmap> Blank(int width, int height) {
    auto b = std::make_unique<TBitmap>();
    b->Canvas().Brush.Color = clBlack;
    b->SetSize(width, height);
    return b;
}

TEST(CanvasFillRect, PaintsTheBrushColourInsideTheBitmapAndTheClip) {
    auto b = Blank(6, 4);
    b->Canvas().Brush.Color = clBtnFace;  // a system colour goes through ColorToRGB
    // Only columns 0 to 2 of rows 2 and 3 lie inside the bitmap; the rest is cut off.
    b->Canvas().FillRect({-3, 2, 3, 9});
    b->Canvas().Brush.Color = clRed;
    b->Canvas().FillRect({4, -1, 2, 3});  // reversed: nothing
    EXPECT_EQ(Picture(*b, 0xF0F0F0),
              (std::vector<std::string>{"......", "......", "###...", "###..."}));

    // Column 1 at full height, and columns 4 and 5 of row 1. The fill covers the whole bitmap, but
    // red reaches only these.
    const TRect holes[] = {{1, 0, 2, 4}, {4, 1, 6, 2}};
    b->Canvas().SelectClipRegion(TRegion::FromRects(holes));
    b->Canvas().FillRect({0, 0, 6, 4});
    b->Canvas().LiftClipRegion();
    EXPECT_EQ(Picture(*b, 0xFF0000),
              (std::vector<std::string>{".#....", ".#..##", ".#....", ".#...."}));
}

TEST(CanvasFrameRect, DrawsTheOutlineWithThePen) {
    auto b = Blank(7, 5);
    TCanvas& c = b->Canvas();
    c.Pen.Color = clWhite;
    // Right and bottom are exclusive, so the outline runs along columns 1 and 5 and rows 1 and 4.
    c.FrameRect({1, 1, 6, 5});
    EXPECT_EQ(Picture(*b, 0xFFFFFF),
              (std::vector<std::string>{".......", ".#####.", ".#...#.", ".#...#.", ".#####."}));

    struct Thin {
        TRect r;
        std::vector<std::string> expected;
    };
    // In a rectangle one pixel thick, opposite sides fall together into a line. With {-1, -1, 3,
    // 2} the left and top sides are off the bitmap, which leaves column 2 and row 1.
    const Thin thin[] = {{{0, 0, 4, 1}, {"####", "....", "...."}},
                         {{1, 0, 2, 3}, {".#..", ".#..", ".#.."}},
                         {{2, 1, 3, 2}, {"....", "..#.", "...."}},
                         {{-1, -1, 3, 2}, {"..#.", "###.", "...."}},
                         // Far beyond the bitmap: only the visible part is walked.
                         {{INT_MIN, INT_MIN, INT_MAX, 2}, {"....", "####", "...."}}};
    for (const Thin& t : thin) {
        auto small = Blank(4, 3);
        small->Canvas().Pen.Color = clWhite;
        small->Canvas().FrameRect(t.r);
        EXPECT_EQ(Picture(*small, 0xFFFFFF), t.expected) << t.r.Left << "," << t.r.Top;
    }
    auto dashed = Blank(4, 3);
    dashed->Canvas().Pen = {clWhite, TPenStyle::psDash};
    dashed->Canvas().FrameRect({INT_MIN, INT_MIN, INT_MAX, 2});
    const auto rows = Picture(*dashed, 0xFFFFFF);
    // Only the bottom side, row 1, crosses the bitmap. Where its dashes fall is left open; some
    // pixel there must be lit.
    EXPECT_EQ(rows[0] + rows[2], "........");
    EXPECT_NE(rows[1], "....");

    auto clear = Blank(4, 3);
    clear->Canvas().Pen = {clWhite, TPenStyle::psClear};
    clear->Canvas().FrameRect({0, 0, 4, 3});
    // Here '#' stands for black, so a full picture means that the clear pen drew nothing.
    EXPECT_EQ(Picture(*clear, 0), (std::vector<std::string>{"####", "####", "####"}));
}

TEST(CanvasFrameRect, DashedOutlineAlternatesShortDashesAndGaps) {
    auto b = Blank(30, 20);
    b->Canvas().Pen = {clWhite, TPenStyle::psDash};
    b->Canvas().FrameRect({2, 3, 28, 17});
    // Walk the outline clockwise and measure the runs.
    std::string walk;
    // Each side leaves out the corner already walked, so every outline pixel counts once: 26 + 13
    // + 25 + 12 = 76.
    for (int x = 2; x < 28; ++x) walk += PixelAt(*b, x, 3) ? '#' : '.';
    for (int y = 4; y < 17; ++y) walk += PixelAt(*b, 27, y) ? '#' : '.';
    for (int x = 26; x >= 2; --x) walk += PixelAt(*b, x, 16) ? '#' : '.';
    for (int y = 15; y > 3; --y) walk += PixelAt(*b, 2, y) ? '#' : '.';
    int dashes = 0;
    for (std::size_t i = 0; i < walk.size();) {
        const char kind = walk[i];
        std::size_t j = i;
        while (j < walk.size() && walk[j] == kind) ++j;
        // Dashes and gaps are both held to 6 pixels, so a solid side fails as surely as a missing
        // one.
        EXPECT_LE(j - i, 6u) << "run at " << i;
        dashes += kind == '#';
        i = j;
    }
    EXPECT_GE(dashes, 10);
    // Nothing off the outline.
    int painted = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) painted += PixelAt(*b, x, y) != 0;
    // The walk saw every painted pixel of the outline, so an equal total means nothing was painted
    // elsewhere.
    EXPECT_EQ(painted, static_cast<int>(std::count(walk.begin(), walk.end(), '#')));
}

TEST(CanvasCopyRect, ReversedDestinationMirrors) {
    const auto src = PatternBitmap(5, 2, 1);
    auto dst = PatternBitmap(8, 2, 2);
    // Source column s lands on column 5 - s: 0 on 5 and 4 on 1. Column 0 is not touched and keeps
    // its tag of 2.
    dst->Canvas().CopyRect({5, 0, 0, 2}, *src, {0, 0, 5, 2});  // columns 1..5, right to left
    for (int x = 0; x < 8; ++x) {
        const std::uint32_t expected = x >= 1 && x <= 5 ? Tagged(1, 5 - x, 1) : Tagged(2, x, 1);
        EXPECT_EQ(PixelAt(*dst, x, 1), expected) << x;
    }
}

TEST(CanvasDraw, DrawsUnscaledOrStretchedThroughTheClip) {
    const auto src = PatternBitmap(4, 3, 1);
    auto dst = PatternBitmap(8, 6, 2);
    TCanvas& c = dst->Canvas();
    c.SelectClipRegion(TRegion::Rect(-10, -10, 6, 2));
    ASSERT_NE(c.ClipRegion(), nullptr);
    EXPECT_EQ(c.ClipRegion()->Bounds(), (TRect{0, 0, 6, 2}));  // cut to the surface
    // Unclipped, this would cover columns 3 to 6 and rows 1 to 3; the clip leaves columns 3 to 5
    // of row 1.
    c.Draw(3, 1, *src);
    EXPECT_EQ(PixelAt(*dst, 3, 1), Tagged(1, 0, 0));
    EXPECT_EQ(PixelAt(*dst, 5, 1), Tagged(1, 2, 0));
    EXPECT_EQ(PixelAt(*dst, 6, 1), Tagged(2, 6, 1));  // outside the clip
    EXPECT_EQ(PixelAt(*dst, 3, 2), Tagged(2, 3, 2));
    c.LiftClipRegion();
    EXPECT_EQ(c.ClipRegion(), nullptr);

    c.StretchDraw({0, 2, 8, 6}, *src);  // doubled both ways
    EXPECT_EQ(PixelAt(*dst, 0, 2), Tagged(1, 0, 0));
    EXPECT_EQ(PixelAt(*dst, 7, 5), Tagged(1, 3, 2));
    // Column 3 comes from 3 * 4 / 8 = 1. Row 4 is two rows into a target four high, so it comes
    // from 2 * 3 / 4 = 1, rounded down.
    EXPECT_EQ(PixelAt(*dst, 3, 4), Tagged(1, 1, 1));

    // A copy of the target as it stands, to show that drawing from an empty bitmap changes
    // nothing.
    auto before = PatternBitmap(8, 6, 2);
    before->Assign(*dst);
    const TBitmap empty;
    c.Draw(0, 0, empty);
    c.StretchDraw({0, 0, 8, 6}, empty);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(PixelAt(*dst, x, y), PixelAt(*before, x, y));
}

TEST(BitmapSetSize, KeepsTheTopLeftAndFillsNewAreasWithTheBrush) {
    auto b = PatternBitmap(4, 3, 1);
    b->Canvas().Brush.Color = clWindow;
    // Shrinking to two rows drops the third for good: growing again brings the brush's colour
    // there, not the old pixels.
    b->SetSize(6, 2);
    b->SetSize(6, 4);
    EXPECT_EQ(b->Width(), 6);
    EXPECT_EQ(b->Height(), 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(PixelAt(*b, x, y), x < 4 && y < 2 ? Tagged(1, x, y) : 0xFFFFFFu)
                << x << "," << y;
}

// Screen-sized stores live in a mapping of their own: growing into one, growing it and
// copying it keep and fill the same way, padding included.
TEST(BitmapSetSize, ScreenSizedStoresKeepAndFillAlike) {
    auto b = PatternBitmap(4, 3, 2);
    // A TColor keeps red in its low byte, so this brush reads back as 0x302010.
    b->Canvas().Brush.Color = 0x102030;
    for (const int width : {1501, 1703}) {
        b->SetSize(width, 1000);  // over 4 MB
        // Rows are padded to a multiple of 4 bytes: 1501 pixels take 4503 bytes and a stride of
        // 4504, so one padding byte; 1703 pixels leave three.
        ASSERT_EQ(b->Stride(), (width * 3 + 3) / 4 * 4);
        for (const auto& [x, y] : {std::pair{0, 0}, {3, 2}, {4, 0}, {0, 3}, {width - 1, 999}})
            EXPECT_EQ(PixelAt(*b, x, y), x < 4 && y < 3 ? Tagged(2, x, y) : 0x302010u)
                << x << "," << y;
        const std::uint8_t* end = b->ScanLine(999) + 3 * width;
        EXPECT_EQ(
            std::count(end, static_cast<const std::uint8_t*>(b->ScanLine(999) + b->Stride()), 0),
            b->Stride() - 3 * width);
    }
    TBitmap copy;
    copy.Assign(*b);
    // Compares the whole store in one run, which relies on row 0 coming first in memory and the
    // other rows following it.
    EXPECT_TRUE(std::equal(b->ScanLine(0), b->ScanLine(999) + b->Stride(), copy.ScanLine(0)));
}

TEST(CanvasLock, HeldLockKeepsOtherThreadsOut) {
    TBitmap b(2, 2);
    TCanvas& c = b.Canvas();
    c.Lock();
    EXPECT_TRUE(c.TryLock());  // the holder may lock again
    c.Unlock();
    // Two locks and one unlock leave the canvas held. The attempt needs a thread of its own,
    // because the holder's would succeed.
    EXPECT_FALSE(std::async(std::launch::async, [&] { return c.TryLock(); }).get());
    c.Unlock();
    EXPECT_TRUE(std::async(std::launch::async, [&] {
                    const bool got = c.TryLock();
                    // The lock belongs to the thread that took it, so it has to be given back
                    // there.
                    if (got) c.Unlock();
                    return got;
                }).get());
}

}  // namespace
