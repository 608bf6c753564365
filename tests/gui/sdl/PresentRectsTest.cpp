/*
 * Checks two steps of bringing a bitmap to the screen: PresentRects turns a changed region into
 * the rectangles to present, and CopyPixels writes a bitmap rectangle in the byte order that
 * LayoutOf gives for an SDL format. Both tests run tables of cases on plain memory and open no
 * window.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/backends/sdl/SdlWindow.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/PixelLayout.h"
#include "platform/graphics/PresentRects.h"

namespace {

// Each band is one row high, so with `every` at 2 an untouched row lies between neighbours and the
// region cannot merge them by itself.
TRegion Bands(int count, int every, int width) {
    TRegion region;
    for (int i = 0; i < count; ++i)
        region.Combine(TRegion::Rect(0, i * every, width, i * every + 1), TRegionOp::Or);
    return region;
}

TRegion TwoRects() {
    TRegion region = TRegion::Rect(0, 0, 10, 10);
    region.Combine(TRegion::Rect(500, 300, 520, 310), TRegionOp::Or);
    return region;
}

TEST(PresentRects, CoverTheAreaInsideTheBoundsWithFewRectanglesWhereThatIsCheaper) {
    struct Case {
        const char* name;
        TRegion area;
        TRect bounds;
        int overhead;
        std::vector<TRect> expected;
    };
    // The overhead is the number of extra pixels one rectangle less is worth. Joining two of the
    // thin bands adds a gap row of 1000 pixels, under 4096, so all 100 become one rectangle ending
    // at row 199. A box around the two far rectangles would be 520 x 310, far more than 100 extra
    // pixels.
    const Case cases[] = {
        {"far apart stay apart",
         TwoRects(),
         {0, 0, 1000, 1000},
         100,
         {{0, 0, 10, 10}, {500, 300, 520, 310}}},
        {"thin bands join", Bands(100, 2, 1000), {0, 0, 1000, 1000}, 4096, {{0, 0, 1000, 199}}},
        {"without overhead nothing joins",
         Bands(3, 2, 10),
         {0, 0, 100, 100},
         0,
         {{0, 0, 10, 1}, {0, 2, 10, 3}, {0, 4, 10, 5}}},
        {"cut to the bounds",
         TwoRects(),
         {5, 5, 505, 1000},
         0,
         {{5, 5, 10, 10}, {500, 300, 505, 310}}},
        {"spans of a band join",
         [] {
             // The gap is 2 wide and 4 high, 8 pixels, exactly the overhead given: a tie still
             // joins.
             TRegion r = TRegion::Rect(0, 0, 10, 4);
             r.Combine(TRegion::Rect(12, 0, 20, 4), TRegionOp::Or);
             return r;
         }(),
         {0, 0, 100, 100},
         8,
         {{0, 0, 20, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<TRect> rects = PresentRects(c.area, c.bounds, c.overhead);
        EXPECT_EQ(rects, c.expected);
    }
}

TEST(PixelLayout, CopiesARectangleIntoEachScreenLayout) {
    TBitmap source(3, 2);
    const std::uint8_t row0[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};  // blue, green, red
    const std::uint8_t row1[] = {11, 12, 13, 14, 15, 16, 17, 18, 19};
    std::memcpy(source.ScanLine(0), row0, 9);
    std::memcpy(source.ScanLine(1), row1, 9);
    struct Case {
        std::uint32_t format;
        std::vector<std::uint8_t> expected;  // pixels (1..2, 0..1), rows 8 bytes apart
    };
    // The copy starts at column 1, so the first byte triple is 4, 5, 6. In the 24-bit case a row
    // fills 6 of its 8 bytes, and the last two must keep their zeros.
    const Case cases[] = {
        {SDL_PIXELFORMAT_BGR24, {4, 5, 6, 7, 8, 9, 0, 0, 14, 15, 16, 17, 18, 19, 0, 0}},
        // Little-endian words: blue in the low byte, unused top byte set.
        {SDL_PIXELFORMAT_RGB888,
         {4, 5, 6, 0xFF, 7, 8, 9, 0xFF, 14, 15, 16, 0xFF, 17, 18, 19, 0xFF}},
        {SDL_PIXELFORMAT_ABGR8888,
         {6, 5, 4, 0xFF, 9, 8, 7, 0xFF, 16, 15, 14, 0xFF, 19, 18, 17, 0xFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetPixelFormatName(c.format));
        std::vector<std::uint8_t> target(16, 0);
        CopyPixels(source, {1, 0, 3, 2}, target.data(), 8, LayoutOf(c.format));
        EXPECT_EQ(target, c.expected);
    }
    EXPECT_THROW(LayoutOf(SDL_PIXELFORMAT_RGB565), Exception);
}

}  // namespace
