#include <gtest/gtest.h>

#include "platform/graphics/Canvas.h"
#include "support/FramePictures.h"
#include "transition/effects/EffectDrawing.h"
#include "transition/effects/Style.h"

namespace {

struct ShownPixel {
    int x, y;
    TPoint source;  // of the new picture; (-1, -1) for the old picture at (x, y)
    int slack = 0;  // scaled copies may pick a neighbouring source column
};

struct FrameCase {
    int style, progress;
    std::vector<ShownPixel> shown;
};

// 800 x 600 at 33: X = 264, Y = 198.
TEST(RectCopyStyles, FramesAt800x600) {
    const TaggedPair p{800, 600};
    const FrameCase cases[] = {
        // Slid in from the right: columns 536..799 show columns 0..263.
        {3, 33, {{535, 0, {-1, -1}}, {536, 0, {0, 0}}, {799, 599, {263, 599}}}},
        // The whole picture squeezed into columns 268..531.
        {10,
         33,
         {{267, 10, {-1, -1}},
          {268, 10, {0, 10}, 2},
          {531, 10, {799, 10}, 2},
          {532, 10, {-1, -1}}}},
        // The top-left corner enters at (536, 402).
        {39,
         33,
         {{536, 402, {0, 0}}, {535, 402, {-1, -1}}, {536, 401, {-1, -1}}, {799, 599, {263, 197}}}},
        // Quarters at 50 (X = 400, Y = 300): the top-left one half-way in from the left.
        {57, 50, {{0, 0, {200, 0}}, {200, 300, {400, 300}}}},
        // Wiped in from the four edges at 0: nothing.
        {54, 0, {{0, 0, {-1, -1}}, {799, 599, {-1, -1}}}},
    };
    for (const FrameCase& c : cases) {
        const RenderedFrame f = RenderFrameOf(*p.Old, *p.New, c.style, c.progress);
        for (const ShownPixel& s : c.shown) {
            const TPoint got = p.SourceAt(*f.Screen, s.x, s.y);
            EXPECT_TRUE(got.Y == s.source.Y && std::abs(got.X - s.source.X) <= s.slack)
                << "style " << c.style << " at (" << s.x << ", " << s.y << ") shows (" << got.X
                << ", " << got.Y << ")";
        }
    }
    EXPECT_EQ(RenderFrameOf(*p.Old, *p.New, 57, 50).Invalidated.front(),
              (TRect{-200, 0, 201, 301}));
}

TEST(RectCopyStyles, SlideMovesThePictureUnscaled) {
    const TaggedPair p{800, 600};
    const RenderedFrame f = RenderFrameOf(*p.Old, *p.New, 3, 33);
    for (int x = 536; x < 800; ++x) ASSERT_EQ(p.SourceAt(*f.Screen, x, 7), (TPoint{x - 536, 7}));
}

TEST(RectCopyStyles, UnstretchMagnifiesTheFirstColumns) {
    // At 1 (X = 8) columns 0..7 are stretched over 1592 columns: 0..4 show, ~199 wide each.
    const TaggedPair p{800, 6};
    const RenderedFrame f = RenderFrameOf(*p.Old, *p.New, 7, 1);
    std::vector<std::pair<int, int>> runs;  // source column, width
    for (int x = 0; x < 800; ++x) {
        const int source = p.SourceAt(*f.Screen, x, 3).X;
        if (runs.empty() || runs.back().first != source) runs.push_back({source, 0});
        ++runs.back().second;
    }
    ASSERT_EQ(runs.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(runs[i].first, i);
        if (i < 4) {
            EXPECT_NEAR(runs[i].second, 199, 1) << "column " << i;
        }
    }
}

// Only the listed pixels may differ from the old picture at progress 0.
TEST(RectCopyStyles, EarlierPiecesShowAtProgressZero) {
    const TaggedPair p{40, 30};
    struct Case {
        int style;
        std::vector<TPoint> changed;
    };
    std::vector<TPoint> firstColumn;
    for (int y = 0; y < 30; ++y) firstColumn.push_back({0, y});
    const Case cases[] = {
        {12, firstColumn},
        {55, {{0, 0}, {0, 29}, {39, 29}}},
        {56, {{0, 0}}},
        {54, {}},
    };
    for (const Case& c : cases) {
        const RenderedFrame f = RenderFrameOf(*p.Old, *p.New, c.style, 0);
        std::vector<TPoint> changed;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                if (p.SourceAt(*f.Screen, x, y) != TPoint{-1, -1}) changed.push_back({x, y});
        EXPECT_EQ(changed, c.changed) << "style " << c.style;
    }
    // The wipes copy in place.
    const RenderedFrame f = RenderFrameOf(*p.Old, *p.New, 55, 0);
    EXPECT_EQ(p.SourceAt(*f.Screen, 39, 29), (TPoint{39, 29}));
}

// The roll band at chosen extents, applied directly with W = 800.
TEST(RectCopyStyles, RollBandWidthFollowsThreePhases) {
    struct Case {
        int x, band;
    };
    const TaggedPair p{800, 3};
    for (const Case& c : {Case{100, 50}, Case{400, 80}, Case{700, 50}}) {
        TBitmap screen;
        screen.Assign(*p.Old);
        std::vector<TRect> reported;
        StyleFrame f{.W = 800,
                     .H = 3,
                     .X = c.x,
                     .Y = 0,
                     .P = c.x / 8,
                     .D = {0, 0, 800, 3},
                     .S = {0, 0, 800, 3},
                     .R = std::nullopt,
                     .Screen = screen,
                     .New = *p.New,
                     .InvalidatePicRect = [&](const TRect& r) { reported.push_back(r); }};
        Styles()[14].apply(f);

        EXPECT_EQ(f.D, (TRect{0, 0, c.x, 3}));  // the wipe behind the band
        EXPECT_EQ(f.S, f.D);
        ASSERT_EQ(reported.size(), 1u);
        EXPECT_EQ(reported[0].Left, c.x);
        EXPECT_GE(reported[0].Right, c.x + c.band);  // the band may spill two columns over
        EXPECT_LE(reported[0].Right, c.x + c.band + 2);
        // The next `band` columns, mirrored: the farthest one at the band's left end.
        const int first = c.x + c.band, last = c.x + 2 * c.band - 1;
        EXPECT_EQ(p.SourceAt(screen, c.x, 1), (TPoint{last, 1})) << "at X = " << c.x;
        int previous = last + 1;
        for (int x = c.x; x < c.x + c.band; ++x) {
            const int source = p.SourceAt(screen, x, 1).X;
            ASSERT_TRUE(source >= first && source <= last && source <= previous)
                << "column " << x << " shows " << source << " at X = " << c.x;
            previous = source;
        }
        EXPECT_EQ(p.SourceAt(screen, c.x - 1, 1), (TPoint{-1, -1}));
        EXPECT_EQ(p.SourceAt(screen, reported[0].Right, 1), (TPoint{-1, -1}));
    }
}

}  // namespace
