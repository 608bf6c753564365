#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/RegionProbe.h"
#include "transition/effects/RegionBuilders.h"

namespace {

constexpr int kShapeStyles[] = {58, 59,  69,  70,  80,  81,  82,  83,  84,
                                85, 110, 111, 112, 113, 114, 115, 116, 117};

// The triangle tiles of style 117: in every cell a right triangle with legs X5 by Y5 from
// the cell's top-left corner.
Shape Tiles(int W, int H, double X5, double Y5) {
    return [=](double x, double y) {
        for (int i = 0; i < 10; ++i)
            for (int j = 0; j < 10; ++j) {
                const double u = (x - (j * W) / 10) / X5, v = (y - (i * H) / 10) / Y5;
                if (u > 0 && v > 0 && u + v < 1) return true;
            }
        return false;
    };
}

TEST(CreateTriangleRgn, DegenerateTrianglesAreEmptyRegions) {
    const std::array<int, 6> cases[] = {
        {0, 0, 0, 0, 0, 0},        // one point three times
        {10, 10, 50, 10, 90, 10},  // on a row
        {7, 0, 7, 40, 7, 90},      // on a column
        {0, 0, 30, 20, 60, 40},    // on a slope
        {0, 0, 60, 40, 30, 20},    // on a slope, out of order
        {5, 5, 5, 5, 80, 60},      // two points the same
    };
    for (const auto& c : cases) {
        const TRegion r = CreateTriangleRgn(c[0], c[1], c[2], c[3], c[4], c[5]);
        EXPECT_TRUE(r.IsEmpty()) << c[0] << "," << c[1] << " " << c[2] << "," << c[3] << " " << c[4]
                                 << "," << c[5];
    }
}

// Where the centre of pixel (x, y) lies against triangle t: 1 strictly inside, -1
// strictly outside, 0 on a side, where either rasterisation is acceptable.
int CentreAgainst(const Triangle& t, int x, int y) {
    // Doubled coordinates keep the centre whole.
    const auto side = [&](long long ax, long long ay, long long bx, long long by) {
        const long long cross =
            (2 * bx - 2 * ax) * (2LL * y + 1 - 2 * ay) - (2 * by - 2 * ay) * (2LL * x + 1 - 2 * ax);
        return (cross > 0) - (cross < 0);
    };
    const int signs[] = {side(t.x1, t.y1, t.x2, t.y2), side(t.x2, t.y2, t.x3, t.y3),
                         side(t.x3, t.y3, t.x1, t.y1)};
    const int sum = signs[0] + signs[1] + signs[2];
    if (sum == 3 || sum == -3) return 1;
    const bool bothWays = std::ranges::count(signs, 1) > 0 && std::ranges::count(signs, -1) > 0;
    return bothWays ? -1 : 0;
}

// The region holds every pixel of `area` whose centre lies strictly inside one of the
// triangles and none whose centre lies strictly outside all of them.
testing::AssertionResult IsUnionOf(const TRegion& region, const std::vector<Triangle>& triangles,
                                   TRect area) {
    for (int y = area.Top; y < area.Bottom; ++y)
        for (int x = area.Left; x < area.Right; ++x) {
            int best = -1;
            for (const Triangle& t : triangles) {
                // Far from its bounding box a triangle decides nothing.
                if (x < std::min({t.x1, t.x2, t.x3}) - 1 || x > std::max({t.x1, t.x2, t.x3}) ||
                    y < std::min({t.y1, t.y2, t.y3}) - 1 || y > std::max({t.y1, t.y2, t.y3}))
                    continue;
                best = std::max(best, CentreAgainst(t, x, y));
                if (best == 1) break;
            }
            if (best != 0 && region.Contains(x, y) != (best == 1))
                return testing::AssertionFailure()
                       << "pixel " << x << "," << y << (best == 1 ? " missing" : " extra");
        }
    return testing::AssertionSuccess();
}

TEST(CreateTriangleRgn, FillsTheTriangleWhicheverWayItsCornersRun) {
    const std::vector<Triangle> orders = {
        {10, 5, 90, 30, 20, 70}, {20, 70, 90, 30, 10, 5}, {90, 30, 20, 70, 10, 5}};
    for (const Triangle& t : orders) {
        const TRegion r = CreateTriangleRgn(t.x1, t.y1, t.x2, t.y2, t.x3, t.y3);
        EXPECT_TRUE(IsUnionOf(r, {t}, {0, 0, 100, 80})) << t.x1 << "," << t.y1 << " first";
    }
}

// The one-polygon union against the pixels of its triangles, also where they overlap while
// running opposite ways round, lie far apart, or are degenerate.
TEST(UniteTriangles, IsTheUnionOfTheTriangles) {
    const std::vector<Triangle> sets[] = {
        {},
        {{10, 10, 90, 10, 10, 70}},
        {{10, 10, 90, 10, 10, 70}, {20, 20, 20, 90, 95, 60}},  // overlapping, opposite turns
        {{10, 10, 90, 10, 10, 70}, {30, 20, 60, 20, 30, 40}},  // one inside the other
        {{0, 0, 8, 0, 0, 6}, {190, 140, 199, 149, 170, 149}},  // far apart, long bridge
        {{0, 0, 30, 0, 0, 30}, {150, 10, 190, 10, 150, 40}, {60, 120, 100, 120, 60, 150}},
        {{0, 0, 50, 0, 0, 50}, {50, 0, 50, 50, 0, 50}},  // sharing a side
        {{5, 5, 5, 5, 60, 40}, {0, 0, 40, 40, 80, 80}, {40, 100, 120, 30, 150, 120}},
        {{-30, -20, 250, 10, 60, 190}, {100, 75, 100, 75, 100, 75}},  // beyond the picture
    };
    for (const auto& set : sets) {
        const TRegion united = UniteTriangles(set);
        EXPECT_TRUE(IsUnionOf(united, set, {-40, -30, 260, 200})) << set.size() << " triangles";
    }
    // Two triangles sharing a side leave no gap along it.
    const TRegion square = UniteTriangles(sets[6]);
    for (int i = 0; i < 50; ++i) EXPECT_TRUE(square.Contains(i, 49 - i)) << i;
}

struct ShapeCase {
    int style, W, H, P;
    Shape shape;
};

// Each style at one progress against the shape its geometry gives there, the numbers
// worked out by hand.
TEST(ShapeRegionStyles, RevealTheirShapes) {
    const Shape pictureBox = RoundRectShape(0, 0, 800, 600, 720, 540);
    const ShapeCase cases[] = {
        // 800 x 600 at 50: X = 400, Y = 300
        {58, 800, 600, 50, RoundRectShape(-1600, -5, 800, 605, 1600, 1600)},
        {59, 800, 600, 50, RoundRectShape(0, -5, 2400, 605, 1600, 1600)},
        {69, 800, 600, 50, RoundRectShape(-5, -1200, 805, 600, 1200, 1200)},
        {70, 800, 600, 50, RoundRectShape(-5, 0, 805, 1800, 1200, 1200)},
        {84, 800, 600, 50, pictureBox},
        {85, 800, 600, 50, Outside(pictureBox)},
        {110, 800, 600, 50, TriangleShape(0, 0, 800, 0, 0, 600)},
        // 800 x 600 at 25: X = 200, Y = 150
        {80, 800, 600, 25, RoundRectShape(-1600, -1200, 400, 300, 1600, 1200)},
        {81, 800, 600, 25, RoundRectShape(400, -1200, 2400, 300, 1600, 1200)},
        {82, 800, 600, 25, RoundRectShape(-1600, 300, 400, 1800, 1600, 1200)},
        {83, 800, 600, 25, RoundRectShape(400, 300, 2400, 1800, 1200, 1200)},
        {110, 800, 600, 25, TriangleShape(0, 0, 400, 0, 0, 300)},
        {111, 800, 600, 25, TriangleShape(800, 0, 400, 0, 800, 300)},
        {112, 800, 600, 25, TriangleShape(0, 600, 400, 600, 0, 300)},
        {113, 800, 600, 25, TriangleShape(800, 600, 400, 600, 800, 300)},
        {114, 800, 600, 25,
         Either(TriangleShape(0, 600, 0, 0, 200, 600), TriangleShape(800, 600, 800, 0, 600, 0))},
        {115, 800, 600, 25,
         Either(TriangleShape(800, 0, 0, 0, 800, 150), TriangleShape(800, 600, 0, 600, 0, 450))},
        {116, 800, 600, 25,
         Either(
             Either(TriangleShape(400, 300, 0, 600, 0, 450), TriangleShape(0, 0, 200, 0, 400, 300)),
             Either(TriangleShape(600, 600, 400, 300, 800, 600),
                    TriangleShape(400, 300, 800, 0, 800, 150)))},
        // Each cell shows its upper-left half: legs of one cell, 80 by 60.
        {117, 800, 600, 50, Tiles(800, 600, 80, 60)},
        // Portrait: Y = 400 leads, X = 300, X5 = 60, Y5 = MulDiv(60, 800, 600) = 80.
        {117, 600, 800, 50, Tiles(600, 800, 60, 80)},
        // A portrait curve derives X from Y: X = 150 at 25.
        {58, 600, 800, 25, RoundRectShape(-1200, -5, 300, 805, 1200, 1200)},
    };
    for (const ShapeCase& c : cases) {
        const auto r = StyleRegion(c.style, c.W, c.H, c.P);
        ASSERT_TRUE(r.has_value()) << c.style;
        EXPECT_TRUE(MatchesShape(*r, c.W, c.H, c.shape))
            << "style " << c.style << " on " << c.W << "x" << c.H << " at " << c.P;
    }
}

// Rows of the curve styles on 800 x 600 at 50 (X = 400, Y = 300), worked out from the
// corner ellipse in the region tests: the curve from the left spans the whole middle row
// and the first 145 columns of the top one; the box from the centre is an ellipse with
// short straight sides.
TEST(ShapeRegionStyles, CurvesHaveTheirWorkedRows) {
    struct Case {
        int style, y;
        TRegion::Span span;
    };
    const Case cases[] = {
        {58, 300, {-1600, 800}}, {58, 0, {-945, 145}}, {58, 1, {-958, 158}}, {84, 0, {359, 441}},
        {84, 255, {1, 799}},     {84, 300, {0, 800}},  {59, 0, {655, 1745}}, {59, 300, {0, 2400}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RowSpans(*StyleRegion(c.style, 800, 600, 50), c.y),
                  std::vector<TRegion::Span>{c.span})
            << "style " << c.style << ", row " << c.y;
}

// The tiles against the pixels of their hundred triangles: a tall picture whose X is no
// multiple of 5 (X = 54, so X5 = 10 and Y5 = MulDiv(10, 900, 100) = 90, where Y div 5
// would give 97), and tiles that overlap their neighbours.
TEST(ShapeRegionStyles, TilesAreTheUnionOfTheirTriangles) {
    struct Case {
        int W, H, P, X5, Y5;
    };
    const Case cases[] = {
        {100, 900, 54, 10, 90}, {800, 600, 75, 120, 90}, {803, 601, 99, 159, 119}};
    for (const Case& c : cases) {
        std::vector<Triangle> tiles;
        for (int i = 0; i < 10; ++i)
            for (int j = 0; j < 10; ++j) {
                const int gx = (j * c.W) / 10, gy = (i * c.H) / 10;
                tiles.push_back({gx, gy, gx + c.X5, gy, gx, gy + c.Y5});
            }
        EXPECT_TRUE(IsUnionOf(*StyleRegion(117, c.W, c.H, c.P), tiles, {0, 0, c.W, c.H}))
            << c.W << "x" << c.H;
    }
}

// The box of style 84 opens until its corner ellipses pass the picture's corners; style
// 85 closes the same box, so it shows nothing as long as the box holds the whole picture.
TEST(ShapeRegionStyles, EllipseBoxesMeetThePictureCornersWhereExpected) {
    const auto inPicture = [](const TRegion& r) {
        TRegion clipped = TRegion::Rect(0, 0, 800, 600);
        clipped.Combine(r, TRegionOp::And);
        return clipped;
    };
    const TRegion picture = TRegion::Rect(0, 0, 800, 600);
    EXPECT_FALSE(StyleRegion(84, 800, 600, 66)->Contains(0, 0));
    for (int p : {68, 70, 99}) EXPECT_EQ(inPicture(*StyleRegion(84, 800, 600, p)), picture) << p;

    for (int p = 1; p <= 32; ++p)
        EXPECT_TRUE(inPicture(*StyleRegion(85, 800, 600, p)).IsEmpty()) << p;
    const TRegion first = *StyleRegion(85, 800, 600, 33);
    for (auto [x, y] : {std::pair{0, 0}, {799, 0}, {0, 599}, {799, 599}})
        EXPECT_TRUE(first.Contains(x, y)) << x << "," << y;
    EXPECT_FALSE(first.Contains(400, 300));
    EXPECT_FALSE(first.Contains(400, 0));
}

// At the full extent the triangles of a style meet along shared sides; no pixel between
// them may be left out, also where the centre falls between pixels.
TEST(ShapeRegionStyles, TrianglesMeetWithoutGapsAtTheFullExtent) {
    const std::pair<int, int> sizes[] = {{800, 600}, {801, 601}, {37, 23}, {23, 37}};
    for (int style : {110, 111, 112, 113, 114, 115, 116})
        for (auto [W, H] : sizes) {
            TRegion r = *StyleRegion(style, W, H, 100);
            r.Combine(TRegion::Rect(0, 0, W, H), TRegionOp::And);
            EXPECT_EQ(r, TRegion::Rect(0, 0, W, H)) << "style " << style << " on " << W << "x" << H;
        }
}

// At progress 0 every shape is degenerate or outside the picture: an empty region, which is
// still a region, not the absence of one.
TEST(ShapeRegionStyles, StartAsRegionsWithNothingInThePicture) {
    for (int style : kShapeStyles)
        for (auto [W, H] : {std::pair{800, 600}, {600, 800}}) {
            const auto r = StyleRegion(style, W, H, 0);
            ASSERT_TRUE(r.has_value()) << style;
            TRegion clipped = *r;
            clipped.Combine(TRegion::Rect(0, 0, W, H), TRegionOp::And);
            EXPECT_TRUE(clipped.IsEmpty()) << "style " << style << " on " << W << "x" << H;
        }
}

}  // namespace
