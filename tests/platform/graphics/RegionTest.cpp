#include <gtest/gtest.h>

#include <random>
#include <span>
#include <vector>

#include "platform/graphics/Region.h"
#include "platform/graphics/RegionModel.h"

namespace {

TEST(RegionRect, NormalisesReversedCornersAndKeepsDegenerateOnesEmpty) {
    struct Case {
        TRect given;
        TRect covered;  // empty when nothing is covered
    };
    const Case cases[] = {
        {{2, 3, 7, 9}, {2, 3, 7, 9}},
        {{7, 3, 2, 9}, {2, 3, 7, 9}},
        {{2, 9, 7, 3}, {2, 3, 7, 9}},
        {{7, 9, 2, 3}, {2, 3, 7, 9}},
        {{-5, -6, -1, -2}, {-5, -6, -1, -2}},
        {{4, 1, 4, 9}, {}},
        {{1, 4, 9, 4}, {}},
        {{0, 0, 0, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.given.Left << "," << c.given.Top << ","
                                        << c.given.Right << "," << c.given.Bottom);
        const TRegion region = TRegion::Rect(c.given);
        EXPECT_EQ(region.IsEmpty(), c.covered.IsEmpty());
        EXPECT_EQ(region.Bounds(), c.covered);
        PixelSet expected;
        expected.AddRect(c.covered);
        EXPECT_EQ(PixelSet::Of(region), expected);
        if (!c.covered.IsEmpty()) {
            EXPECT_TRUE(region.Contains(c.covered.Left, c.covered.Top));
            EXPECT_TRUE(region.Contains(c.covered.Right - 1, c.covered.Bottom - 1));
            EXPECT_FALSE(region.Contains(c.covered.Right, c.covered.Top));
            EXPECT_FALSE(region.Contains(c.covered.Left, c.covered.Bottom));
            EXPECT_FALSE(region.Contains(c.covered.Left - 1, c.covered.Top));
        }
    }
}

TEST(RegionEquality, SameSetsCompareEqualWhateverTheirConstruction) {
    TRegion sideBySide = TRegion::Rect(0, 0, 5, 10);
    sideBySide.Combine(TRegion::Rect(5, 0, 10, 10), TRegionOp::Or);
    TRegion stacked = TRegion::Rect(0, 0, 10, 4);
    stacked.Combine(TRegion::Rect(0, 4, 10, 10), TRegionOp::Or);
    const TRect pieces[] = {{0, 0, 3, 10}, {2, 0, 10, 6}, {3, 6, 10, 10}};
    EXPECT_EQ(sideBySide, TRegion::Rect(0, 0, 10, 10));
    EXPECT_EQ(stacked, TRegion::Rect(0, 0, 10, 10));
    EXPECT_EQ(TRegion::FromRects(pieces), TRegion::Rect(0, 0, 10, 10));
    EXPECT_FALSE(TRegion::Rect(0, 0, 10, 10) == TRegion::Rect(0, 0, 10, 11));
    EXPECT_EQ(TRegion(), TRegion::Rect(3, 3, 3, 8));
}

std::vector<TRect> RandomRects(std::mt19937& rng, int count) {
    std::uniform_int_distribution<int> coord(PixelSet::kMin - 2, PixelSet::kMax + 2);
    std::uniform_int_distribution<int> size(-12, 12);
    std::vector<TRect> rects;
    for (int i = 0; i < count; ++i) {
        const int x = coord(rng);
        const int y = coord(rng);
        rects.push_back({x, y, x + size(rng), y + size(rng)});  // reversed and empty ones too
    }
    return rects;
}

PixelSet ModelOf(const std::vector<TRect>& rects) {
    PixelSet set;
    for (const TRect& r : rects) set.AddRect(r);
    return set;
}

// Checks a region against the model: the pixels it lists, Contains, the canonical form and
// equality with the same set built pixel by pixel.
void ExpectMatches(const TRegion& region, const PixelSet& model) {
    EXPECT_EQ(PixelSet::Of(region), model);
    ExpectCanonical(region);
    TRegion window = region;  // the model only sees its window of the plane
    window.Combine(TRegion::Rect(PixelSet::kMin, PixelSet::kMin, PixelSet::kMax, PixelSet::kMax),
                   TRegionOp::And);
    EXPECT_TRUE(window == model.ToRegion());
    for (int y = PixelSet::kMin; y < PixelSet::kMax; ++y)
        for (int x = PixelSet::kMin; x < PixelSet::kMax; ++x)
            ASSERT_EQ(region.Contains(x, y), model.Has(x, y)) << x << "," << y;
}

TEST(RegionFromRects, EqualsTheUnionOfItsRectangles) {
    std::mt19937 rng(7);
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        const auto rects = RandomRects(rng, 1 + round % 25);
        ExpectMatches(TRegion::FromRects(rects), ModelOf(rects));
    }
    EXPECT_TRUE(TRegion::FromRects({}).IsEmpty());
}

TEST(RegionCombine, FollowsTheSetOperationsPixelByPixel) {
    struct Op {
        TRegionOp op;
        bool (*model)(bool, bool);
    };
    const Op ops[] = {{TRegionOp::Or, [](bool a, bool b) { return a || b; }},
                      {TRegionOp::And, [](bool a, bool b) { return a && b; }},
                      {TRegionOp::Xor, [](bool a, bool b) { return a != b; }}};
    std::mt19937 rng(11);
    for (int round = 0; round < 60; ++round) {
        const auto rectsA = RandomRects(rng, round % 7);
        const auto rectsB = RandomRects(rng, round % 5 + 1);
        const PixelSet a = ModelOf(rectsA);
        const PixelSet b = ModelOf(rectsB);
        for (const Op& op : ops) {
            SCOPED_TRACE(testing::Message() << "round " << round << " op " << int(op.op));
            TRegion region = TRegion::FromRects(rectsA);
            region.Combine(TRegion::FromRects(rectsB), op.op);
            PixelSet expected;
            for (int y = PixelSet::kMin; y < PixelSet::kMax; ++y)
                for (int x = PixelSet::kMin; x < PixelSet::kMax; ++x)
                    expected.Set(x, y, op.model(a.Has(x, y), b.Has(x, y)));
            ExpectMatches(region, expected);
        }
    }
}

TEST(RegionCombine, WithItself) {
    const TRect rects[] = {{0, 0, 10, 4}, {3, 2, 20, 9}};
    const TRegion original = TRegion::FromRects(rects);
    TRegion region = original;
    region.Combine(region, TRegionOp::Or);
    EXPECT_EQ(region, original);
    region.Combine(region, TRegionOp::And);
    EXPECT_EQ(region, original);
    region.Combine(region, TRegionOp::Xor);
    EXPECT_TRUE(region.IsEmpty());
}

TEST(RegionBounds, EnclosesEveryBand) {
    const TRect rects[] = {{5, 0, 8, 2}, {-3, 4, 1, 5}, {2, 7, 12, 9}};
    EXPECT_EQ(TRegion::FromRects(rects).Bounds(), (TRect{-3, 0, 12, 9}));
    EXPECT_EQ(TRegion().Bounds(), TRect{});
}

// --- Rounded rectangles ---

TEST(RegionRoundRect, NormalisesClampsAndFallsBackToTheRectangle) {
    struct Case {
        TRegion given;
        TRegion same;
    };
    const Case cases[] = {
        // ew or eh below 2 (after taking absolute values): the plain rectangle.
        {TRegion::RoundRect(0, 0, 10, 8, 1, 8), TRegion::Rect(0, 0, 10, 8)},
        {TRegion::RoundRect(0, 0, 10, 8, 8, 0), TRegion::Rect(0, 0, 10, 8)},
        {TRegion::RoundRect(0, 0, 10, 8, -1, -6), TRegion::Rect(0, 0, 10, 8)},
        // No area, no pixels.
        {TRegion::RoundRect(3, 0, 3, 10, 6, 6), TRegion()},
        {TRegion::RoundRect(0, 5, 10, 5, 6, 6), TRegion()},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cases[i].given, cases[i].same);
        ExpectCanonical(cases[i].given);
    }
}

// Rows given as [left, right); left == right for a row without pixels.
struct Row {
    int y, left, right;
};

// Each row of `region` listed in `rows` is one span with exactly those ends.
void ExpectRows(const TRegion& region, const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        std::vector<TRegion::Span> spans;
        region.ForEachBand([&](int top, int bottom, std::span<const TRegion::Span> band) {
            if (top <= row.y && row.y < bottom) spans.assign(band.begin(), band.end());
        });
        const auto expected = row.left == row.right
                                  ? std::vector<TRegion::Span>{}
                                  : std::vector<TRegion::Span>{{row.left, row.right}};
        EXPECT_EQ(spans, expected) << "row " << row.y;
    }
}

// A corner is the quarter of the ellipse through the centres of the outermost pixels of
// its ew x eh box: radii a = (ew - 1) / 2 and c = (eh - 1) / 2 between pixel centres. Row k
// of a corner (k rows in from the top or bottom side) lies c - k from the ellipse's centre
// and crosses it a * sqrt(1 - ((c - k) / c)^2) from there; the row's end is the nearest
// whole pixel to that crossing, a half going towards the side.
//
// By hand for 10 x 10 with a 10 x 10 ellipse: a = c = 4.5, so the inset of row k is
// 4.5 - 4.5 * sqrt(1 - ((4.5 - k) / 4.5)^2):
//   k = 0: 4.5 - 0 = 4.5 -> 4;  k = 1: 4.5 - 4.5 * sqrt(0.395) = 1.67 -> 2;
//   k = 2: 4.5 - 4.5 * sqrt(0.691) = 0.76 -> 1;  k = 3: 0.26 -> 0;  k = 4: 0.03 -> 0;
// rows 5 to 9 mirror rows 4 to 0.
TEST(RegionRoundRect, RowsEndAtTheNearestPixelToTheCornerEllipse) {
    struct Case {
        const char* what;
        TRegion region;
        std::vector<Row> rows;
    };
    const Case cases[] = {
        {"10 x 10, ellipse 10 x 10",
         TRegion::RoundRect(0, 0, 10, 10, 10, 10),
         {{-1, 0, 0},
          {0, 4, 6},
          {1, 2, 8},
          {2, 1, 9},
          {3, 0, 10},
          {4, 0, 10},
          {5, 0, 10},
          {6, 0, 10},
          {7, 1, 9},
          {8, 2, 8},
          {9, 4, 6},
          {10, 0, 0}}},
        // a = 3, c = 2: row 0 is the ellipse's top (inset 3), row 1 crosses at
        // 3 - 3 * sqrt(0.75) = 0.40 -> 0.
        {"9 x 7, ellipse 7 x 5",
         TRegion::RoundRect(0, 0, 9, 7, 7, 5),
         {{0, 3, 6}, {1, 0, 9}, {2, 0, 9}, {3, 0, 9}, {4, 0, 9}, {5, 0, 9}, {6, 3, 6}}},
        // a = 4, c = 3.5: insets 4, 1.20 -> 1, 0.39 -> 0, 0.04 -> 0.
        {"off the origin, ellipse 9 x 8",
         TRegion::RoundRect(2, 1, 13, 9, 9, 8),
         {{0, 0, 0},
          {1, 6, 9},
          {2, 3, 12},
          {3, 2, 13},
          {4, 2, 13},
          {5, 2, 13},
          {6, 2, 13},
          {7, 3, 12},
          {8, 6, 9},
          {9, 0, 0}}},
        // Normalised to (0, 0, 10, 8) with a 6 x 4 ellipse: a = 2.5, c = 1.5; insets 2.5 -> 2
        // and 2.5 - 2.5 * sqrt(1 - 1 / 9) = 0.14 -> 0.
        {"reversed corners, negative ellipse",
         TRegion::RoundRect(10, 8, 0, 0, -6, -4),
         {{0, 2, 8}, {1, 0, 10}, {2, 0, 10}, {5, 0, 10}, {6, 0, 10}, {7, 2, 8}, {8, 0, 0}}},
        // Clamped to 10 x 6: a = 4.5, c = 2.5; insets 4.5 -> 4, 4.5 - 4.5 * 0.8 = 0.9 -> 1,
        // 4.5 - 4.5 * sqrt(0.96) = 0.09 -> 0.
        {"ellipse clamped to the box",
         TRegion::RoundRect(0, 0, 10, 6, 100, 100),
         {{0, 4, 6}, {1, 1, 9}, {2, 0, 10}, {3, 0, 10}, {4, 1, 9}, {5, 4, 6}}},
        // Clamped to 4 x 6: a = 1.5, c = 2.5; insets 1.5 -> 1, 0.3 -> 0.
        {"ellipse height clamped",
         TRegion::RoundRect(0, 0, 10, 6, 4, 100),
         {{0, 1, 9}, {1, 0, 10}, {2, 0, 10}, {3, 0, 10}, {4, 0, 10}, {5, 1, 9}}},
        // The curve from the left half-way across 800 x 600: a = 799.5, c = 304.5, and row y
        // is row y + 5 of the corner. Row 0 crosses 655.21 from the side, so it keeps the
        // 145 columns 0 to 144; row 1 crosses at 641.57 -> 642; the middle row is whole.
        {"curve from the left at X = 400",
         TRegion::RoundRect(-1600, -5, 800, 605, 1600, 1600),
         {{-6, 0, 0},
          {-5, -801, 1},
          {0, -945, 145},
          {1, -958, 158},
          {2, -971, 171},
          {10, -1048, 248},
          {50, -1259, 459},
          {150, -1497, 697},
          {300, -1600, 800},
          {598, -958, 158},
          {599, -945, 145}}},
        // The ellipse from the centre at X = 400, Y = 300: 800 x 600 with corners of 720 x 540
        // (a = 359.5, c = 269.5). Row 255 crosses 0.52 in, row 256 0.45: whole rows run
        // from 256 to 343.
        {"ellipse box at X = 400",
         TRegion::RoundRect(0, 0, 800, 600, 720, 540),
         {{0, 359, 441},
          {1, 329, 471},
          {2, 316, 484},
          {10, 262, 538},
          {100, 80, 720},
          {255, 1, 799},
          {256, 0, 800},
          {300, 0, 800},
          {343, 0, 800},
          {344, 1, 799},
          {599, 359, 441}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectRows(c.region, c.rows);
        ExpectCanonical(c.region);
    }
}

TEST(RegionRoundRect, CutsEveryCornerAlikeAndKeepsTheSidesStraight) {
    struct Box {
        int l, t, r, b, ew, eh;
    };
    const Box boxes[] = {{0, 0, 40, 30, 12, 8},
                         {-3, 2, 37, 41, 40, 39},
                         {5, 5, 20, 12, 3, 2},
                         {0, 0, 17, 17, 17, 17},
                         {0, 0, 40, 10, 40, 4}};
    for (const Box& box : boxes) {
        SCOPED_TRACE(testing::Message() << box.l << "," << box.t << "," << box.r << "," << box.b
                                        << " ellipse " << box.ew << "x" << box.eh);
        const TRegion region = TRegion::RoundRect(box.l, box.t, box.r, box.b, box.ew, box.eh);
        ExpectCanonical(region);
        EXPECT_EQ(region.Bounds(), (TRect{box.l, box.t, box.r, box.b}));
        EXPECT_FALSE(region.Contains(box.l, box.t));
        EXPECT_FALSE(region.Contains(box.r - 1, box.b - 1));
        int previousWidth = 0;
        for (int y = box.t; y < box.b; ++y) {
            int width = 0;
            for (int x = box.l; x < box.r; ++x) {
                const bool in = region.Contains(x, y);
                width += in;
                // Mirror images across both centre lines.
                EXPECT_EQ(in, region.Contains(box.l + box.r - 1 - x, y)) << x << "," << y;
                EXPECT_EQ(in, region.Contains(x, box.t + box.b - 1 - y)) << x << "," << y;
            }
            // One span per row, widening down to the middle: the corners are convex.
            if (y < (box.t + box.b) / 2) {
                EXPECT_GE(width, previousWidth) << "row " << y;
            }
            previousWidth = width;
        }
        // The straight parts of the sides stay whole.
        const int midX = (box.l + box.r) / 2;
        const int midY = (box.t + box.b) / 2;
        EXPECT_TRUE(region.Contains(midX, box.t));
        EXPECT_TRUE(region.Contains(midX, box.b - 1));
        EXPECT_TRUE(region.Contains(box.l, midY));
        EXPECT_TRUE(region.Contains(box.r - 1, midY));
    }
}

int CountRow(const TRegion& region, int y, int width) {
    int count = 0;
    for (int x = 0; x < width; ++x) count += region.Contains(x, y);
    return count;
}

TEST(RegionRoundRect, ShapesOfTheCurveTransitions) {
    // A curved front half-way across an 800 x 600 picture: the whole middle row, only the
    // first columns of the top row.
    const TRegion front = TRegion::RoundRect(-1600, -5, 800, 605, 1600, 1600);
    EXPECT_EQ(CountRow(front, 300, 800), 800);
    EXPECT_NEAR(CountRow(front, 0, 800), 144, 3);
    EXPECT_TRUE(front.Contains(0, 0));

    // A box opening from the centre: 800 x 600 with corner ellipses 720 x 540.
    const TRegion box = TRegion::RoundRect(0, 0, 800, 600, 720, 540);
    EXPECT_EQ(box.Bounds(), (TRect{0, 0, 800, 600}));
    EXPECT_EQ(CountRow(box, 300, 800), 800);
    EXPECT_FALSE(box.Contains(0, 0));
    EXPECT_FALSE(box.Contains(40, 40));

    // The box covers the whole picture from its 68th step on, not at its 67th.
    const TRegion picture = TRegion::Rect(0, 0, 800, 600);
    TRegion at68 = TRegion::RoundRect(-144, -108, 944, 708, 979, 734);
    at68.Combine(picture, TRegionOp::And);
    EXPECT_EQ(at68, picture);
    TRegion at67 = TRegion::RoundRect(-136, -102, 936, 702, 964, 723);
    at67.Combine(picture, TRegionOp::And);
    EXPECT_FALSE(at67 == picture);
}

// --- Polygons ---

// Twice the signed area of (a, b, p): positive when p lies left of a->b (y down).
long long Cross(TPoint a, TPoint b, long long px2, long long py2) {
    return (2LL * b.X - 2LL * a.X) * (py2 - 2LL * a.Y) -
           (2LL * b.Y - 2LL * a.Y) * (px2 - 2LL * a.X);
}

TEST(RegionPolygon, TriangleHoldsThePixelsWhoseCentresLieInside) {
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> coord(PixelSet::kMin - 4, PixelSet::kMax + 4);
    for (int round = 0; round < 80; ++round) {
        const TPoint p[] = {
            {coord(rng), coord(rng)}, {coord(rng), coord(rng)}, {coord(rng), coord(rng)}};
        SCOPED_TRACE(testing::Message() << p[0].X << "," << p[0].Y << " " << p[1].X << "," << p[1].Y
                                        << " " << p[2].X << "," << p[2].Y);
        const TRegion region = TRegion::Polygon(p);
        ExpectCanonical(region);
        for (int y = PixelSet::kMin; y < PixelSet::kMax; ++y)
            for (int x = PixelSet::kMin; x < PixelSet::kMax; ++x) {
                const long long c[] = {Cross(p[0], p[1], 2 * x + 1, 2 * y + 1),
                                       Cross(p[1], p[2], 2 * x + 1, 2 * y + 1),
                                       Cross(p[2], p[0], 2 * x + 1, 2 * y + 1)};
                if (c[0] == 0 || c[1] == 0 || c[2] == 0) continue;  // on a side: see the next test
                const bool inside =
                    (c[0] > 0 && c[1] > 0 && c[2] > 0) || (c[0] < 0 && c[1] < 0 && c[2] < 0);
                ASSERT_EQ(region.Contains(x, y), inside) << x << "," << y;
            }
    }
}

TEST(RegionPolygon, TrianglesSharingSidesTileWithoutGapOrOverlap) {
    struct Tiling {
        std::vector<std::vector<TPoint>> triangles;
        TRegion whole;
    };
    const Tiling tilings[] = {
        // Square cut along each diagonal, the shared side given both ways round.
        {{{{0, 0}, {40, 0}, {0, 40}}, {{40, 0}, {40, 40}, {0, 40}}}, TRegion::Rect(0, 0, 40, 40)},
        {{{{0, 0}, {40, 40}, {40, 0}}, {{0, 0}, {0, 40}, {40, 40}}}, TRegion::Rect(0, 0, 40, 40)},
        // Four wedges about the centre of a 37 x 23 box (odd sizes, steep and flat sides).
        {{{{18, 11}, {0, 23}, {0, 0}},
          {{0, 0}, {37, 0}, {18, 11}},
          {{37, 23}, {18, 11}, {37, 0}},
          {{18, 11}, {37, 23}, {0, 23}}},
         TRegion::Rect(0, 0, 37, 23)},
        // One long side against two shorter ones lying on it.
        {{{{0, 0}, {40, 0}, {0, 40}}, {{40, 0}, {40, 40}, {20, 20}}, {{20, 20}, {40, 40}, {0, 40}}},
         TRegion::Rect(0, 0, 40, 40)},
    };
    for (std::size_t i = 0; i < std::size(tilings); ++i) {
        SCOPED_TRACE(i);
        std::vector<TRegion> pieces;
        for (const auto& t : tilings[i].triangles) pieces.push_back(TRegion::Polygon(t));
        TRegion all;
        for (std::size_t a = 0; a < pieces.size(); ++a) {
            all.Combine(pieces[a], TRegionOp::Or);
            for (std::size_t b = a + 1; b < pieces.size(); ++b) {
                TRegion overlap = pieces[a];
                overlap.Combine(pieces[b], TRegionOp::And);
                EXPECT_TRUE(overlap.IsEmpty()) << "pieces " << a << " and " << b;
            }
        }
        EXPECT_EQ(all, tilings[i].whole);
    }

    // Random pairs on either side of a common side: they do not overlap, and every pixel
    // whose centre lies on that side, between its ends, belongs to one of them.
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> coord(-20, 60);
    int onSharedSides = 0;
    for (int round = 0; round < 100; ++round) {
        const TPoint a{coord(rng), coord(rng)}, b{coord(rng), coord(rng)};
        const TPoint c{coord(rng), coord(rng)}, d{coord(rng), coord(rng)};
        const long long sc = Cross(a, b, 2 * c.X, 2 * c.Y);
        const long long sd = Cross(a, b, 2 * d.X, 2 * d.Y);
        if (sc == 0 || sd == 0 || (sc > 0) == (sd > 0)) continue;
        SCOPED_TRACE(round);
        const TPoint first[] = {a, b, c};
        const TPoint second[] = {b, a, d};
        TRegion overlap = TRegion::Polygon(first);
        overlap.Combine(TRegion::Polygon(second), TRegionOp::And);
        EXPECT_TRUE(overlap.IsEmpty());
        TRegion both = TRegion::Polygon(first);
        both.Combine(TRegion::Polygon(second), TRegionOp::Or);
        for (int y = PixelSet::kMin; y < PixelSet::kMax; ++y)
            for (int x = PixelSet::kMin; x < PixelSet::kMax; ++x) {
                if (Cross(a, b, 2 * x + 1, 2 * y + 1) != 0) continue;
                // Strictly between the ends: the centre's projection onto a->b.
                const long long along = (2LL * b.X - 2LL * a.X) * (2 * x + 1 - 2LL * a.X) +
                                        (2LL * b.Y - 2LL * a.Y) * (2 * y + 1 - 2LL * a.Y);
                const long long length =
                    4 * ((1LL * b.X - a.X) * (b.X - a.X) + (1LL * b.Y - a.Y) * (b.Y - a.Y));
                if (along <= 0 || along >= length) continue;
                ++onSharedSides;
                EXPECT_TRUE(both.Contains(x, y)) << "gap at " << x << "," << y;
            }
    }
    EXPECT_GT(onSharedSides, 0) << "no pixel centre fell on a shared side";
}

TEST(RegionPolygon, CollinearOrTooFewPointsAreEmpty) {
    const std::vector<TPoint> cases[] = {
        {{0, 0}, {10, 10}, {20, 20}},
        {{0, 5}, {10, 5}, {30, 5}},
        {{3, 0}, {3, 10}, {3, 4}},
        {{0, 0}, {30, 10}, {15, 5}},
        {{5, 5}, {5, 5}, {5, 5}},
        {{0, 0}, {9, 9}},
        {},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_TRUE(TRegion::Polygon(cases[i]).IsEmpty()) << "case " << i;
}

TEST(RegionPolygon, NonZeroWindingFillsOverlaps) {
    // A five-pointed star: its centre is wound twice and stays filled.
    const TPoint star[] = {{20, 0}, {32, 38}, {0, 14}, {40, 14}, {8, 38}};
    const TRegion filled = TRegion::Polygon(star);
    EXPECT_TRUE(filled.Contains(20, 20));
    EXPECT_TRUE(filled.Contains(20, 3));
    EXPECT_FALSE(filled.Contains(3, 35));

    // A square traced twice round is the square.
    const TPoint twice[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_EQ(TRegion::Polygon(twice), TRegion::Rect(0, 0, 10, 10));

    // Traced once each way round, the windings cancel.
    const TPoint there[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {0, 10}, {10, 10}, {10, 0}};
    EXPECT_TRUE(TRegion::Polygon(there).IsEmpty());
}

}  // namespace
