/*
 * Checks StretchBlt on small patterned bitmaps in which a pixel's colour tells where it came from.
 * Some tests compare with source columns and rows worked out by hand, including negative extents
 * for mirroring. The clipping test instead runs a slow per-pixel reference beside the real routine
 * and wants equal bitmaps, with and without a clip region. Where untouched pixels matter, the
 * source carries tag 1 and the destination tag 2, so the two can be told apart.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/graphics/BitmapPattern.h"
#include "platform/graphics/Canvas.h"

namespace {

// Source columns a destination row shows, read from the blue channel.
std::vector<int> RowSources(const TBitmap& b, int y, int from, int to) {
    std::vector<int> xs;
    for (int x = from; x < to; ++x) xs.push_back(static_cast<int>(PixelAt(b, x, y) & 0xFF));
    return xs;
}

TEST(StretchBlt, SamplesTheSourcePixelUnderEachDestinationCentre) {
    struct Case {
        int dx, dw, sx, sw;
        std::vector<int> expected;  // source column of destination columns 0..7, -1 untouched
    };
    // The i-th destination column shows source column sx + (2i + 1) * sw / (2 * dw), rounded down.
    // For 3 over 8 from sx 1, i = 2 gives 1 + 15/16 = 1, i = 3 gives 1 + 21/16 = 2 and i = 5 gives
    // 1 + 33/16 = 3. With a negative dw, i counts leftwards from dx, which is itself covered: dx 4
    // and dw -3 fill columns 4, 3 and 2.
    const Case cases[] = {
        {2, 3, 0, 3, {-1, -1, 0, 1, 2, -1, -1, -1}},   // same size
        {0, 6, 0, 3, {0, 0, 1, 1, 2, 2, -1, -1}},      // doubled
        {0, 8, 1, 3, {1, 1, 1, 2, 2, 3, 3, 3}},        // 3 over 8
        {1, 2, 0, 3, {-1, 0, 2, -1, -1, -1, -1, -1}},  // shrunk
        {0, 3, 0, 9, {1, 4, 7, -1, -1, -1, -1, -1}},   // every third, centred
        {4, -3, 0, 3, {-1, -1, 2, 1, 0, -1, -1, -1}},  // mirrored: columns 2..4
        {7, -6, 0, 3, {-1, -1, 2, 2, 1, 1, 0, 0}},     // mirrored and doubled
    };
    const auto src = PatternBitmap(9, 1, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "dx " << c.dx << " dw " << c.dw << " sx " << c.sx << " sw " << c.sw);
        auto dst = PatternBitmap(8, 1, 2);
        StretchBlt(*dst, c.dx, 0, c.dw, 1, *src, c.sx, 0, c.sw, 1);
        for (int x = 0; x < 8; ++x) {
            const std::uint32_t expected =
                c.expected[static_cast<std::size_t>(x)] < 0
                    ? Tagged(2, x, 0)
                    : Tagged(1, c.expected[static_cast<std::size_t>(x)], 0);
            EXPECT_EQ(PixelAt(*dst, x, 0), expected) << "column " << x;
        }
    }
}

TEST(StretchBlt, EightColumnsOverSixteenHundredShowFiveOnScreen) {
    const auto src = PatternBitmap(8, 2, 1);
    TBitmap dst(800, 2);
    // 1592 / 8 makes each source column 199 wide, so the first four fill 796 columns and source
    // column 4 gets what is left, 796..799.
    StretchBlt(dst, 0, 0, 1592, 2, *src, 0, 0, 8, 2);
    const auto row = RowSources(dst, 1, 0, 800);
    for (int column = 0; column < 4; ++column) {  // the fifth is cut by the right edge
        const auto n = std::count(row.begin(), row.end(), column);
        EXPECT_NEAR(n, 199, 1) << "source column " << column;
    }
    EXPECT_EQ(row.front(), 0);
    EXPECT_EQ(row.back(), 4);
    EXPECT_TRUE(std::is_sorted(row.begin(), row.end()));
}

TEST(StretchBlt, RowsAreRepeatedAndMirroredLikeColumns) {
    const auto src = PatternBitmap(2, 3, 1);
    auto dst = PatternBitmap(2, 8, 2);
    StretchBlt(*dst, 0, 7, 2, -6, *src, 0, 0, 2, 3);  // rows 2..7, bottom up, doubled
    // Row 7 is i = 0 and shows source row 0; row 2 is i = 5 and shows 11 * 3 / 12 = 2.
    const int expected[] = {-1, -1, 2, 2, 1, 1, 0, 0};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(PixelAt(*dst, x, y),
                      expected[y] < 0 ? Tagged(2, x, y) : Tagged(1, x, expected[y]))
                << x << "," << y;
}

// A per-pixel rendering of the same rule, for the clipping paths of the real routine.
void ReferenceStretch(TBitmap& dst, int dx, int dy, int dw, int dh, const TBitmap& src, int sx,
                      int sy, int sw, int sh, const TRegion* clip) {
    // Maps a destination coordinate to its source coordinate, or to a negative number when it lies
    // outside the extent. An extent of 0 leaves by the range check for every i, so the division
    // never sees n = 0.
    const auto sourceOf = [](int d, int extent, int s, int sExtent, int pos) {
        const int n = extent < 0 ? -extent : extent;
        const int i = extent > 0 ? pos - d : d - pos;
        if (i < 0 || i >= n) return -1 - (1 << 20);
        return s + ((2 * i + 1) * sExtent) / (2 * n);
    };
    // A positive source extent keeps the numerator positive, so the integer division rounds down.
    if (sw <= 0 || sh <= 0) return;
    for (int y = 0; y < dst.Height(); ++y)
        for (int x = 0; x < dst.Width(); ++x) {
            const int u = sourceOf(dx, dw, sx, sw, x);
            const int v = sourceOf(dy, dh, sy, sh, y);
            // The scale comes from the full rectangles and outside pixels are skipped afterwards,
            // so clipping never shifts the sampling.
            if (u < 0 || v < 0 || u >= src.Width() || v >= src.Height()) continue;
            if (clip && !clip->Contains(x, y)) continue;
            SetPixel(dst, x, y, PixelAt(src, u, v));
        }
}

TEST(StretchBlt, ClipsToBothBitmapsAndToTheClipRegion) {
    struct Case {
        const char* name;
        int dx, dy, dw, dh, sx, sy, sw, sh;
    };
    const Case cases[] = {
        {"same size inside", 3, 2, 13, 9, 0, 0, 13, 9},
        {"same size past the left and top", -5, -4, 13, 9, 0, 0, 13, 9},
        {"same size past the right and bottom", 12, 10, 13, 9, 0, 0, 13, 9},
        {"same width, taller", 2, -3, 13, 25, 0, 0, 13, 9},
        {"enlarged past every side", -9, -7, 41, 33, 1, 1, 11, 7},
        {"shrunk", 4, 5, 6, 4, 0, 0, 13, 9},
        {"mirrored both ways, past the far sides", 25, 20, -30, -24, 0, 0, 13, 9},
        {"mirrored past the near sides", 6, 4, -15, -11, 2, 1, 9, 6},
        {"source past its left and top", 0, 0, 20, 15, -4, -3, 14, 10},
        {"source past its right and bottom", 1, 2, 18, 12, 6, 4, 12, 9},
        {"source past every side, same size", 2, 1, 19, 15, -3, -3, 19, 15},
        {"source entirely outside", 0, 0, 20, 15, 20, 0, 5, 5},
        {"destination entirely outside", 21, 0, 5, 5, 0, 0, 5, 5},
        {"no width", 3, 3, 0, 5, 0, 0, 5, 5},
        {"no source height", 3, 3, 5, 5, 0, 0, 5, 0},
    };
    const auto src = PatternBitmap(13, 9, 1);
    // One seeded generator serves all cases and is drawn from in the unclipped runs too, so the
    // rectangles differ from run to run of the loop yet a failure can be repeated.
    std::mt19937 rng(9);
    std::uniform_int_distribution<int> coord(-4, 24);
    for (const Case& c : cases)
        for (int withClip = 0; withClip < 2; ++withClip) {
            SCOPED_TRACE(testing::Message() << c.name << (withClip ? " (clip region)" : ""));
            std::vector<TRect> rects;
            for (int i = 0; i < 6; ++i) {
                const int x = coord(rng), y = coord(rng);
                // The size is coord / 3, from -1 to 8, so rectangles may come out empty or
                // inverted.
                rects.push_back({x, y, x + coord(rng) / 3, y + coord(rng) / 3});
            }
            const TRegion clip = TRegion::FromRects(rects);
            const TRegion* clipArg = withClip ? &clip : nullptr;
            auto actual = PatternBitmap(21, 17, 2);
            auto expected = PatternBitmap(21, 17, 2);
            StretchBlt(*actual, c.dx, c.dy, c.dw, c.dh, *src, c.sx, c.sy, c.sw, c.sh, clipArg);
            ReferenceStretch(*expected, c.dx, c.dy, c.dw, c.dh, *src, c.sx, c.sy, c.sw, c.sh,
                             clipArg);
            for (int y = 0; y < 17; ++y)
                for (int x = 0; x < 21; ++x)
                    ASSERT_EQ(PixelAt(*actual, x, y), PixelAt(*expected, x, y)) << x << "," << y;
        }
}

TEST(StretchBlt, OntoItsOwnSourceReadsTheOriginalPixels) {
    auto b = PatternBitmap(6, 1, 1);
    // Column 0 is outside the destination and keeps its 0. A plain left-to-right copy in place
    // would spread that 0 over the whole row.
    StretchBlt(*b, 1, 0, 5, 1, *b, 0, 0, 5, 1);  // shift right by one, overlapping
    EXPECT_EQ(RowSources(*b, 0, 0, 6), (std::vector<int>{0, 0, 1, 2, 3, 4}));
}

}  // namespace
