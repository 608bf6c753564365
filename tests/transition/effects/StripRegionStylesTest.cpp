#include <algorithm>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/system/Random.h"
#include "support/RegionProbe.h"
#include "transition/effects/RegionBuilders.h"

namespace {

bool FirstSet(int v) { return v % 10 < 5; }  // bars 0..4, 10..14, ...

struct BarsCase {
    int style, P;
    std::function<bool(int x, int y)> model;
    int W = 800, H = 600, Step = 4;
};

// Bar styles, pixel for pixel; on 800 x 600 with Step 4 the snap margin L is 36.
TEST(BarStyles, RevealTheirBarsPixelForPixel) {
    const BarsCase cases[] = {
        // X = 200, HX = 400: the first set covers the right half.
        {60, 25, [](int x, int y) { return FirstSet(y) && x >= 400; }},
        // HX = 752 leaves 48 columns, more than the snap margin.
        {60, 47, [](int x, int y) { return FirstSet(y) && x >= 48; }},
        // HX = 768, 768 + 36 > 800: the first set snaps to full length.
        {60, 48, [](int, int y) { return FirstSet(y); }},
        // 1000 x 600, Step 9: L = 100 and HX = 900 miss W by exactly L, which does not snap.
        {60, 45, [](int x, int y) { return FirstSet(y) && x >= 100; }, 1000, 600, 9},
        // HX = 1200: the second set grows by 400 from the right.
        {60, 75, [](int x, int y) { return FirstSet(y) || x >= 400; }},
        {61, 75, [](int x, int y) { return FirstSet(y) || x < 400; }},
        {62, 25, [](int x, int y) { return FirstSet(y) && x < 400; }},
        {62, 75, [](int x, int y) { return FirstSet(y) || x >= 400; }},
        {63, 25, [](int x, int y) { return FirstSet(y) && x >= 400; }},
        {63, 75, [](int x, int y) { return FirstSet(y) || x < 400; }},
        {64, 50, [](int x, int y) { return FirstSet(y) ? x >= 400 : x < 400; }},
        // The column pass: Y = 150, VY = 300.
        {71, 25, [](int x, int y) { return FirstSet(x) && y >= 300; }},
        {74, 75, [](int x, int y) { return FirstSet(x) || y < 300; }},
        {75, 50, [](int x, int y) { return FirstSet(x) ? y >= 300 : y < 300; }},
        {87, 25,
         [](int x, int y) { return (FirstSet(y) && x >= 400) || (FirstSet(x) && y < 300); }},
        {94, 50,
         [](int x, int y) {
             return (FirstSet(y) && x >= 400) || (FirstSet(x) ? y >= 300 : y < 300);
         }},
        // HX = 160, VY = 120: rows of one lattice cross columns of the other only in two
        // corner areas, as 5 x 5 squares.
        {99, 10,
         [](int x, int y) {
             return FirstSet(x) && FirstSet(y) && ((x >= 640 && y < 120) || (x < 160 && y >= 480));
         }},
    };
    for (const BarsCase& c : cases) {
        const auto r = StyleRegion(c.style, c.W, c.H, c.P, c.Step);
        ASSERT_TRUE(r.has_value()) << c.style;
        EXPECT_TRUE(MatchesPixels(*r, c.W, c.H, c.model)) << "style " << c.style << " at " << c.P;
    }
}

// Nothing added is no region; a rectangle of no size is still added and gives an empty one.
TEST(RegionBuilders, KeepNoRegionApartFromAnEmptyRegion) {
    SetRandSeed(1);
    struct Case {
        std::string what;
        std::optional<TRegion> region;
        bool isRegion;
    };
    const Case cases[] = {
        {"bars at extent 0", CreateBarsRgn(0, 0, 800, 600, 36, 1, 1), true},
        {"comb at extent 0", CreateBarsRgn(0, 0, 800, 600, 0, 3, 0), true},
        {"both passes left out", CreateBarsRgn(400, 300, 800, 600, 36, 0, 0), false},
        {"ragged on no rows", CreateRaggedRgn(400, 0, 800, 0, 1, 0), false},
        {"scatter on no columns", CreateScatterRgn(0, 300, 0, 600, 0, 1), false},
        {"dissolve at progress 0", CreateDissolveRgn(800, 600, 0), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.region.has_value(), c.isRegion) << c.what;
        if (c.region) {
            EXPECT_TRUE(c.region->IsEmpty()) << c.what;
        }
    }
}

// W = 700 gives a jitter of J = 100: every strip end lies within 99 of W - X either way,
// in every frame short of the full extent, and the jitter does use its whole range.
TEST(RaggedStyles, JitterEveryEndByLessThanASeventhOfTheWidth) {
    SetRandSeed(7);
    int lowest = 0, highest = 0;
    for (int p = 1; p <= 99; ++p) {
        const TRegion r = *StyleRegion(65, 700, 600, p);
        const int X = 7 * p;
        for (int i = 0; i < 600; i += 5) {
            // The strip runs from the edge to its jittered end, on either side of the edge.
            const auto spans = RowSpans(r, i);
            ASSERT_LE(spans.size(), 1u) << "row " << i << " at " << p;
            int end = 700;
            if (!spans.empty()) {
                ASSERT_TRUE(spans[0].Left == 700 || spans[0].Right == 700);
                end = spans[0].Left == 700 ? spans[0].Right : spans[0].Left;
            }
            const int offset = end - (700 - X);
            ASSERT_LE(std::abs(offset), 99) << "row " << i << " at " << p;
            lowest = std::min(lowest, offset);
            highest = std::max(highest, offset);
        }
    }
    EXPECT_LE(lowest, -90);
    EXPECT_GE(highest, 90);
}

// With A = W the ends are straight, yet the generator is still drawn twice per strip.
TEST(RaggedStyles, StraightAtTheFullExtentStillDrawing) {
    SetRandSeed(11);
    const auto r = CreateRaggedRgn(700, 0, 700, 602, 2, 0);
    std::uint32_t after = GetRandSeed();
    SetRandSeed(11);
    for (int i = 0; i < 2 * 121; ++i) Random(0);
    EXPECT_EQ(after, GetRandSeed());
    EXPECT_EQ(*r, TRegion::Rect(0, 0, 700, 607));  // the last strip is 5 + 602 mod 5 rows
}

TEST(RandomBuilders, DrawInTheDocumentedOrder) {
    // Rows out from the centre line (r1..r4 per strip), their ends often carried across
    // it by the jitter, then columns in from both edges; 703 x 502 makes strips overlap by
    // 2 rows and 3 columns.
    {
        const int W = 703, H = 502, A = 40, B = 200;
        SetRandSeed(12345);
        const auto built = CreateRaggedRgn(A, B, W, H, 3, 4);
        const std::uint32_t after = GetRandSeed();

        SetRandSeed(12345);
        TRegion expected;
        const int JW = W / 7, JH = H / 7;
        for (int i = 0; i < H; i += 5) {
            const int e = i + 5 + H % 5;
            const int r1 = Random(JW), r2 = Random(JW), r3 = Random(JW), r4 = Random(JW);
            expected.Combine(TRegion::Rect((W - A + r1 - r2) / 2, i, W / 2, e), TRegionOp::Or);
            expected.Combine(TRegion::Rect(W / 2, i, (W + A + r3 - r4) / 2, e), TRegionOp::Or);
        }
        for (int j = 0; j < W; j += 5) {
            const int f = j + 5 + W % 5;
            const int r1 = Random(JH), r2 = Random(JH), r3 = Random(JH), r4 = Random(JH);
            expected.Combine(TRegion::Rect(j, H - (B + r1 - r2) / 2, f, H), TRegionOp::Or);
            expected.Combine(TRegion::Rect(j, 0, f, (B + r3 - r4) / 2), TRegionOp::Or);
        }
        EXPECT_EQ(*built, expected);
        EXPECT_EQ(after, GetRandSeed());
    }
    // Scatter rows from the right, then columns from the top: 800 x 600 gives rows of
    // s = 4 with n = 20 blocks, columns of s = 3 with n = 20 blocks.
    {
        const int W = 800, H = 600, A = 200, B = 150;
        SetRandSeed(777);
        const auto built = CreateScatterRgn(A, B, W, H, 1, 2);
        const std::uint32_t after = GetRandSeed();

        SetRandSeed(777);
        TRegion expected;
        const auto taken = [](int k, int t) {
            const int r = Random(k);
            return k <= t ? r <= 1 : r == 0;
        };
        for (int i = 0; i < H; i += 2) {  // D = 80, s = 4, n = 20, t = 15
            expected.Combine(TRegion::Rect(W - A, i, W, i + 4), TRegionOp::Or);
            for (int k = 20; k >= 1; --k)
                if (taken(k, 15)) {
                    const int x = W - A - k * 4;
                    expected.Combine(TRegion::Rect(x, i, x + 4, i + 4), TRegionOp::Or);
                }
        }
        for (int j = 0; j < W; j += 1) {  // D = 60, s = 3, n = 20, t = 15
            expected.Combine(TRegion::Rect(j, 0, j + 3, B), TRegionOp::Or);
            for (int k = 20; k >= 1; --k)
                if (taken(k, 15)) {
                    const int y = B + k * 3;
                    expected.Combine(TRegion::Rect(j, y - 3, j + 3, y), TRegionOp::Or);
                }
        }
        EXPECT_EQ(*built, expected);
        EXPECT_EQ(after, GetRandSeed());
    }
}

// 800 x 600 at X = 200: solid from column 600, 4 x 4 blocks in 520..599, blocks 1 and 2
// in every row, thinning out away from the edge.
TEST(ScatterStyles, BlocksLieAheadOfTheSolidEdge) {
    SetRandSeed(99);
    const TRegion r = *StyleRegion(123, 800, 600, 25);
    EXPECT_TRUE(MatchesPixels(
        r, 800, 600, [&](int x, int y) { return x >= 520 && (x >= 592 || r.Contains(x, y)); }));
    const auto coverage = [&](int x) {
        int n = 0;
        for (int y = 0; y < 600; ++y) n += r.Contains(x, y);
        return n;
    };
    EXPECT_GT(coverage(588), coverage(560));
    EXPECT_GT(coverage(560), coverage(520));
    EXPECT_GT(coverage(520), 0);
}

// The cell size follows the progress and the picture; each grid point, x outer and y inner,
// draws one number and shows a square twice the cell size around it when below P.
TEST(DissolveStyle, ChoosesGridPointsInTheDocumentedOrder) {
    struct Case {
        int W, H, P, d;
    };
    const Case cases[] = {
        {800, 600, 1, 12}, {800, 600, 45, 16}, {800, 600, 99, 21}, {10, 10, 50, 5}, {10, 10, 1, 1},
    };
    for (const Case& c : cases) {
        SetRandSeed(2024);
        const auto built = StyleRegion(127, c.W, c.H, c.P);
        const std::uint32_t after = GetRandSeed();

        SetRandSeed(2024);
        TRegion expected;
        bool any = false;
        for (int x = 0; x < c.W; x += c.d)
            for (int y = 0; y < c.H; y += c.d)
                if (Random(100) < c.P) {
                    expected.Combine(TRegion::Rect(x - c.d, y - c.d, x + c.d, y + c.d),
                                     TRegionOp::Or);
                    any = true;
                }
        EXPECT_EQ(after, GetRandSeed()) << "progress " << c.P;
        ASSERT_EQ(built.has_value(), any) << "progress " << c.P;
        if (built) {
            EXPECT_EQ(*built, expected) << "progress " << c.P;
        }
    }
}

// A 10 x 10 picture at progress 1 has 100 grid points, each chosen with probability 1/100:
// a frame may choose none, and then there is no region at all.
TEST(DissolveStyle, MayChooseNoPointOnATinyPicture) {
    std::uint32_t seed = 0;
    for (;; ++seed) {
        SetRandSeed(seed);
        bool none = true;
        for (int k = 0; k < 100; ++k) none = none && Random(100) >= 1;
        if (none) break;
    }
    SetRandSeed(seed);
    EXPECT_FALSE(CreateDissolveRgn(10, 10, 1).has_value());
}

}  // namespace
