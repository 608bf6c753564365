#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/system/Random.h"
#include "support/FramePictures.h"
#include "transition/FrameRenderer.h"

namespace {

// Renders frames of one transition on one screen, keeping the renderer's memory between them.
struct RememberingRun {
    RememberingRun(const TaggedPair& p, int s) : pictures(p), style(s) {}

    const TaggedPair& pictures;
    int style;
    TBitmap screen{pictures.W, pictures.H};
    FrameMemory memory;
    std::vector<TRect> reported;

    void Frame(int progress) {
        reported.clear();
        std::uint8_t p = static_cast<std::uint8_t>(progress);
        FrameTarget frame{.Old = *pictures.Old,
                          .New = *pictures.New,
                          .Screen = screen,
                          .Style = static_cast<std::uint8_t>(style),
                          .Step = 4,
                          .Progress = p,
                          .BeforeNewFrame = nullptr,
                          .CustomDraw = nullptr,
                          .AfterNewFrame = nullptr,
                          .InvalidatePicRect = [this](const TRect& r) { reported.push_back(r); },
                          .Memory = &memory};
        RenderTransitionFrame(frame);
    }
};

// W = 100, H = 50: X is the progress, Y half of it.
TEST(ChangedArea, AFrameAfterARememberedOneReportsOnlyWhatChanged) {
    const TaggedPair p{100, 50};
    struct Case {
        const char* name;
        int style, from, to;
        std::vector<TRect> expected;
    };
    const Case cases[] = {
        {"wipe from the left", 5, 40, 44, {{40, 0, 44, 50}}},
        {"wipe from the left, backwards", 5, 44, 40, {{40, 0, 44, 50}}},
        {"wipe from the left to the end", 5, 96, 100, {{96, 0, 100, 50}}},
        {"wipe from the right", 6, 40, 44, {{56, 0, 60, 50}}},
        {"wipe from the top", 22, 40, 44, {{0, 20, 100, 22}}},
        {"wipe out from the vertical centre line", 11, 40, 44, {{28, 0, 30, 50}, {70, 0, 72, 50}}},
        {"wipe from the top-left", 43, 40, 44, {{40, 0, 44, 20}, {0, 20, 44, 22}}},
        // The slid-in part moves as a whole; the old picture beside it stays.
        {"slide in from the right", 3, 40, 44, {{56, 0, 100, 50}}},
        // The wipe's new strip, the band's new place (two columns past it) and its old one.
        {"roll from the left", 14, 40, 44, {{40, 0, 56, 50}}},
        {"same progress again", 5, 40, 40, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RememberingRun run(p, c.style);
        run.Frame(c.from);
        run.Frame(c.to);
        EXPECT_EQ(run.reported, c.expected);
    }
}

TEST(ChangedArea, WithoutAMatchingMemoryTheWholeStyleAreaIsReported) {
    const TaggedPair p{100, 50};
    RememberingRun run(p, 5);
    run.Frame(40);  // nothing remembered yet
    EXPECT_EQ(run.reported, (std::vector<TRect>{{0, 0, 40, 50}}));
    run.memory.Reset();
    run.Frame(44);
    EXPECT_EQ(run.reported, (std::vector<TRect>{{0, 0, 44, 50}}));
    run.style = 6;  // another style's frame cannot build on this one
    run.Frame(48);
    EXPECT_EQ(run.reported, (std::vector<TRect>{{52, 0, 100, 50}}));
}

// Every rectangle-copy and region style through forward, backward and jumping sequences, on a
// landscape and an odd portrait picture: each frame drawn over the last equals the frame drawn
// afresh from the same draws of the random generator.
TEST(ChangedArea, FramesDrawnOverTheLastEqualFramesDrawnAfresh) {
    const std::vector<int> sequences[] = {
        {0, 4, 8, 12, 50, 51, 96, 100},
        {100, 93, 86, 40, 3, 0},
        {7, 63, 21, 100, 0, 55},
    };
    std::vector<int> styles;
    for (int style = 1; style <= 127; ++style)
        if (style < 118 || style > 122) styles.push_back(style);  // not the pixel styles
    for (const auto& [w, h] : {std::pair{64, 40}, std::pair{23, 37}}) {
        const TaggedPair p{w, h};
        for (int style : styles) {
            for (const std::vector<int>& sequence : sequences) {
                RememberingRun run(p, style);
                for (int progress : sequence) {
                    SetRandSeed(static_cast<std::uint32_t>(progress + 1));
                    run.Frame(progress);
                    SetRandSeed(static_cast<std::uint32_t>(progress + 1));
                    const RenderedFrame fresh = RenderFrameOf(*p.Old, *p.New, style, progress);
                    ASSERT_EQ(FirstDifference(run.screen, *fresh.Screen), "")
                        << w << "x" << h << " style " << style << " at " << progress;
                }
            }
        }
    }
}

// A scattered region's change goes out in a few rectangles that cover every changed pixel.
TEST(ChangedArea, AScatteredChangeIsReportedInAFewRectanglesCoveringIt) {
    const TaggedPair p{200, 150};
    RememberingRun run(p, 127);  // dissolve: single pixels all over the picture
    SetRandSeed(5);
    run.Frame(40);
    TBitmap before;
    before.Assign(run.screen);
    run.Frame(44);
    EXPECT_LE(run.reported.size(), 16u);
    int changed = 0;
    for (int y = 0; y < p.H; ++y)
        for (int x = 0; x < p.W; ++x) {
            if (PixelOf(before, x, y) == PixelOf(run.screen, x, y)) continue;
            ++changed;
            const bool covered = std::ranges::any_of(run.reported, [&](const TRect& r) {
                return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
            });
            ASSERT_TRUE(covered) << x << ", " << y;
        }
    EXPECT_GT(changed, 100);
}

}  // namespace
