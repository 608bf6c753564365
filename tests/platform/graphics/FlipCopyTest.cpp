/*
 * Checks mirrored copying by tracing screen pixels back to the source pixels they came from. Each
 * case starts from the old picture, copies part of the new one over it, and then compares the
 * pixels that changed with the rectangle the copy returns.
 */
#include <gtest/gtest.h>

#include "platform/graphics/FlipCopy.h"
#include "support/FramePictures.h"

namespace {

TEST(FlipCopyRect, MirrorsAlongTheChosenAxes) {
    struct Case {
        bool flipH, flipV;
        TPoint atTopLeft;  // the source pixel shown at the destination's top-left corner
    };
    const TaggedPair p{8, 6};
    const TRect source{2, 1, 6, 4};  // 4 x 3
    const TRect dest{1, 1, 5, 4};
    // A mirrored axis starts at the last source column or row: 2 + 4 - 1 = 5 across, 1 + 3 - 1 = 3
    // down.
    for (const Case& c : {Case{false, false, {2, 1}}, Case{true, false, {5, 1}},
                          Case{false, true, {2, 3}}, Case{true, true, {5, 3}}}) {
        // A fresh screen per case, or pixels copied by the previous one would count as drawn.
        TBitmap screen;
        screen.Assign(*p.Old);
        const TRect covered = FlipCopyRect(screen.Canvas(), dest, *p.New, source, c.flipH, c.flipV);
        EXPECT_EQ(p.SourceAt(screen, 1, 1), c.atTopLeft) << c.flipH << c.flipV;
        EXPECT_EQ(covered.Left, 1);
        EXPECT_EQ(covered.Top, 1);
        // A mirrored axis covers two pixels beyond the far edge of dest: 5 becomes 7 and 4 becomes
        // 6.
        EXPECT_EQ(covered.Right, c.flipH ? 7 : 5);
        EXPECT_EQ(covered.Bottom, c.flipV ? 6 : 4);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x) {
                const bool inside = x >= covered.Left && x < covered.Right && y >= covered.Top &&
                                    y < covered.Bottom;
                // (-1, -1) marks a pixel not taken from the new picture; it must appear exactly
                // outside the covered rectangle.
                const TPoint s = p.SourceAt(screen, x, y);
                EXPECT_EQ(s == (TPoint{-1, -1}), !inside) << x << ", " << y;
                if (inside) {
                    EXPECT_TRUE(s.X >= 2 && s.X < 6 && s.Y >= 1 && s.Y < 4);
                }
            }
    }
}

TEST(FlipCopyRect, TakesOnlyTheSourceInsideThePicture) {
    const TaggedPair p{8, 6};
    TBitmap screen;
    screen.Assign(*p.Old);
    // Only column 7 of the source lies inside: it fills the whole band.
    FlipCopyRect(screen.Canvas(), {0, 0, 3, 2}, *p.New, {7, 0, 12, 2}, true, false);
    for (int x = 0; x < 3; ++x) EXPECT_EQ(p.SourceAt(screen, x, 0), (TPoint{7, 0})) << x;

    TBitmap untouched;
    untouched.Assign(*p.Old);
    // Column 8 is already past the 8-pixel-wide picture, so nothing is drawn and the result is
    // empty.
    EXPECT_EQ(FlipCopyRect(untouched.Canvas(), {0, 0, 3, 2}, *p.New, {8, 0, 12, 2}, true, false),
              TRect{});
    EXPECT_EQ(FirstDifference(untouched, *p.Old), "");
}

}  // namespace
