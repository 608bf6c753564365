/*
 * Checks the renderer as a whole: how progress becomes extents, which picture each pixel comes
 * from, which rectangles are reported, and when the hooks run. Most tests render a tagged pair,
 * where a colour reveals its picture and position, and then inspect the screen, the events and the
 * progress handed back. Broad loops run over styles 1 to 127, while style 0, the cut, and numbers
 * above 127 have tests of their own. Tests that compare two frames of a random style must seed the
 * generator before each.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/graphics/Canvas.h"
#include "platform/system/Random.h"
#include "support/FramePictures.h"
#include "transition/FrameRenderer.h"

namespace {

// Styles drawn in several pieces; their earlier pieces show even at progress 0.
const std::set<int> MultiPiece = {12, 13, 14, 15, 16, 17, 29, 30, 31, 32, 33, 34, 54, 55, 56, 57};

// The longer side is scaled by the progress, and the other extent is derived from that rounded
// result, not from the progress again. For 1024 x 768 at 1, X is 10.24, so 10, and Y is 10 * 768 /
// 1024 = 7.5, so 8. The expected L equals the longer side times step / 90, rounded: 800 * 4 / 90 =
// 35.6 gives 36.
TEST(TransitionExtents, LongerSideFollowsTheProgress) {
    struct Case {
        int w, h, progress, step;
        FrameExtents want;
    };
    const Case cases[] = {
        {800, 600, 33, 4, {264, 198, 36}},
        {800, 600, 33, 100, {264, 198, 889}},
        {1024, 768, 1, 4, {10, 8, 46}},
        {1024, 768, 50, 4, {512, 384, 46}},
        {1024, 768, 99, 4, {1014, 761, 46}},
        {600, 800, 33, 9, {198, 264, 80}},  // portrait: L from the height
        {3, 4, 50, 4, {2, 2, 0}},           // portrait: Y first (landscape order gives Y = 3)
        {4, 3, 50, 4, {2, 2, 0}},
        {500, 500, 33, 4, {165, 165, 22}},
        {800, 600, 0, 4, {0, 0, 36}},
        {800, 600, 100, 4, {800, 600, 36}},
    };
    for (const Case& c : cases) {
        const FrameExtents e = TransitionExtents(c.w, c.h, c.progress, c.step);
        EXPECT_EQ((std::array{e.X, e.Y, e.L}), (std::array{c.want.X, c.want.Y, c.want.L}))
            << c.w << "x" << c.h << " at " << c.progress << ", step " << c.step;
    }
}

// At 33 the edge lies at 800 * 33 / 100 = 264. Column 263 is the last new one and 264 the first
// old one, which catches an edge that is off by one. The reported rectangle excludes its right and
// bottom bounds.
TEST(RenderTransitionFrame, WipeFromTheLeftCopiesTheUncoveredColumnsInPlace) {
    const TaggedPair p{800, 600};
    const RenderedFrame f = RenderFrameOf(*p.Old, *p.New, 5, 33);
    for (int y : {0, 299, 599})
        for (int x : {0, 263, 264, 799}) {
            const TBitmap& from = x < 264 ? *p.New : *p.Old;
            EXPECT_EQ(PixelOf(*f.Screen, x, y), PixelOf(from, x, y)) << x << ", " << y;
        }
    EXPECT_EQ(f.Invalidated, (std::vector<TRect>{{0, 0, 264, 600}}));
}

// Every style, the region and pixel styles included: the ends of a transition are the two
// pictures, and each frame is made of nothing else.
TEST(RenderTransitionFrame, EveryStyleStartsFromTheOldAndEndsWithTheNewPicture) {
    // One landscape and one portrait size, so that both orders of deriving the extents are used.
    for (const auto& [w, h] : {std::pair{40, 30}, std::pair{17, 23}}) {
        const TaggedPair p{w, h};
        for (int style = 1; style <= 127; ++style) {
            SetRandSeed(1);
            const RenderedFrame last = RenderFrameOf(*p.Old, *p.New, style, 100);
            EXPECT_EQ(FirstDifference(*last.Screen, *p.New), "") << "style " << style;

            if (MultiPiece.contains(style)) continue;
            const RenderedFrame first = RenderFrameOf(*p.Old, *p.New, style, 0);
            EXPECT_EQ(FirstDifference(*first.Screen, *p.Old), "") << "style " << style;
        }
    }
}

TEST(RenderTransitionFrame, EveryPixelComesFromOneOfThePictures) {
    // Odd sizes and every progress reach the rounding corners of all the geometry.
    for (const auto& [w, h] : {std::pair{13, 7}, std::pair{7, 13}, std::pair{1, 1}}) {
        const TaggedPair p{w, h};
        for (int style = 1; style <= 127; ++style) {
            if (style == 118) continue;  // the fade mixes the two
            for (int progress = 0; progress <= 100; ++progress) {
                const RenderedFrame f = RenderFrameOf(*p.Old, *p.New, style, progress);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        const std::uint32_t c = PixelOf(*f.Screen, x, y);
                        // An old pixel counts only in its own place, while a new one may come from
                        // anywhere in its picture, since slides and swings move it.
                        ASSERT_TRUE(c == PixelOf(*p.Old, x, y) || TaggedSource(c, NewTag, w))
                            << "style " << style << " at " << progress << ", pixel " << x << ", "
                            << y;
                    }
            }
        }
    }
}

TEST(RenderTransitionFrame, SameProgressGivesTheSameFrameAfterOthers) {
    const TaggedPair p{40, 30};
    for (int style = 1; style <= 127; ++style) {
        SetRandSeed(9);
        const RenderedFrame first = RenderFrameOf(*p.Old, *p.New, style, 37);
        // The frame at 81 would disturb anything a style kept from one call to the next, and for
        // random styles it also moves the generator on, hence the second seeding.
        RenderFrameOf(*p.Old, *p.New, style, 81);
        SetRandSeed(9);
        const RenderedFrame again = RenderFrameOf(*p.Old, *p.New, style, 37);
        EXPECT_EQ(FirstDifference(*first.Screen, *again.Screen), "") << "style " << style;
        EXPECT_EQ(first.Invalidated, again.Invalidated) << "style " << style;
    }
}

TEST(RenderTransitionFrame, StyleAbove127LeavesTheOldPictureAndReportsNothing) {
    const TaggedPair p{40, 30};
    // All three hooks are set so that the event list proves the later two are skipped for an
    // unknown style.
    const FrameHooks hooks{[](TBitmap&) {}, [](TBitmap&) {}, [](TBitmap&) {}};
    for (int style : {128, 200, 255}) {
        const RenderedFrame f = RenderFrameOf(*p.Old, *p.New, style, 50, 4, hooks);
        EXPECT_FALSE(f.Drawn);
        EXPECT_EQ(FirstDifference(*f.Screen, *p.Old), "") << "style " << style;
        EXPECT_TRUE(f.Invalidated.empty());
        EXPECT_EQ(f.Events, (std::vector<std::string>{"before"}));
        EXPECT_EQ(f.Progress, 50);
    }
}

// With nothing to animate, the cut sets the progress to 100 itself, whatever value came in.
TEST(RenderTransitionFrame, CutWithoutCustomDrawShowsTheNewPictureAndEnds) {
    const TaggedPair p{40, 30};
    for (int progress : {0, 10, 99}) {
        const RenderedFrame f = RenderFrameOf(*p.Old, *p.New, 0, progress);
        EXPECT_TRUE(f.Drawn);
        EXPECT_EQ(f.Progress, 100);
        EXPECT_EQ(FirstDifference(*f.Screen, *p.New), "");
        EXPECT_EQ(f.Invalidated, (std::vector<TRect>{{0, 0, 40, 30}}));
    }
}

// A custom hook takes over the cut: below 100 the screen is the old picture plus what the hook
// drew, and the progress stays as given.
TEST(RenderTransitionFrame, CutWithCustomDrawShowsWhatTheHookDrew) {
    const TaggedPair p{40, 30};
    const FrameHooks hooks{.BeforeNewFrame = [](TBitmap&) {},
                           .CustomDraw = [](TBitmap& s) { SetPixelOf(s, 5, 6, 0x123456); },
                           .AfterNewFrame = [](TBitmap&) {}};
    const auto want = TaggedPicture(40, 30, OldTag);
    SetPixelOf(*want, 5, 6, 0x123456);
    for (int progress : {0, 40}) {
        const RenderedFrame f = RenderFrameOf(*p.Old, *p.New, 0, progress, 4, hooks);
        EXPECT_EQ(f.Progress, progress);
        EXPECT_EQ(f.Events, (std::vector<std::string>{"before", "custom", "after"}));
        EXPECT_EQ(f.Invalidated, (std::vector<TRect>{{0, 0, 40, 30}}));
        EXPECT_EQ(FirstDifference(*f.Screen, *want), "") << "at " << progress;
    }
    // At 100 the new picture must show in full, without the hook's mark at (5, 6).
    const RenderedFrame last = RenderFrameOf(*p.Old, *p.New, 0, 100, 4, hooks);
    EXPECT_EQ(FirstDifference(*last.Screen, *p.New), "");
}

TEST(RenderTransitionFrame, HooksDrawBeneathAndAboveTheStyle) {
    const TaggedPair p{40, 30};
    // Marks at (2, 2), inside the wiped part, and at (30, 2), outside it.
    const FrameHooks hooks{.BeforeNewFrame =
                               [](TBitmap& s) {
                                   SetPixelOf(s, 2, 2, 0xAAAAAA);
                                   SetPixelOf(s, 30, 2, 0xAAAAAA);
                               },
                           .CustomDraw = nullptr,
                           .AfterNewFrame = [](TBitmap& s) { SetPixelOf(s, 2, 3, 0xBBBBBB); }};
    // At 50 the wipe covers columns 0 to 19. It overwrites the early mark at column 2 and leaves
    // the one at column 30, while the late mark at (2, 3) stays on top of the wiped part.
    const RenderedFrame f = RenderFrameOf(*p.Old, *p.New, 5, 50, 4, hooks);
    EXPECT_EQ(f.Events, (std::vector<std::string>{"before", "after"}));
    EXPECT_EQ(PixelOf(*f.Screen, 2, 2), PixelOf(*p.New, 2, 2));
    EXPECT_EQ(PixelOf(*f.Screen, 30, 2), 0xAAAAAAu);
    EXPECT_EQ(PixelOf(*f.Screen, 2, 3), 0xBBBBBBu);
}

TEST(RenderTransitionFrame, PiecesAreReportedAsTheyAreDrawn) {
    const TaggedPair p{40, 30};  // at 50: X = 20, Y = 15, hx = 10, hy = 7
    struct Case {
        int style;
        std::vector<TRect> want;
    };
    // The order of the rectangles is compared too. Style 54 reports top, bottom, left and right
    // strips: 30 - 7 = 23 starts the bottom one and 40 - 10 = 30 the right one. Styles 118 and 60
    // report the whole picture once.
    const Case cases[] = {
        {54, {{0, 0, 40, 7}, {0, 23, 40, 30}, {0, 0, 10, 30}, {30, 0, 40, 30}}},
        {16, {{0, 0, 20, 30}, {20, 0, 40, 30}}},
        {118, {{0, 0, 40, 30}}},
        {60, {{0, 0, 40, 30}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RenderFrameOf(*p.Old, *p.New, c.style, 50).Invalidated, c.want)
            << "style " << c.style;
}

TEST(RenderTransitionFrame, EmptyPictureDrawsNothing) {
    const TBitmap empty;
    // The list mixes the cut with copying, region and pixel styles. The main demand is that each
    // call returns for a 0 x 0 picture, which has no row to read and no side to scale by.
    for (int style : {0, 5, 14, 57, 58, 99, 118, 122, 127}) {
        const RenderedFrame f = RenderFrameOf(empty, empty, style, 50);
        EXPECT_EQ(f.Screen->Width(), 0);
    }
}

}  // namespace
