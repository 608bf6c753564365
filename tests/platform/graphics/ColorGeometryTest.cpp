/*
 * Table-driven checks of colour resolution, rounded integer scaling and rectangle arithmetic. Each
 * table row stands alone, with its inputs beside the result expected of them, and one loop runs
 * the whole table, so a new case needs only a new row.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"

namespace {

TEST(ColorToRGB, SystemColoursTakeTheClassicDefaults) {
    struct Case {
        TColor color;
        TColor rgb;
    };
    // Red sits in the low byte, so clRed resolves to 0x0000FF; a plain colour such as 0x00123456
    // comes back unchanged.
    const Case cases[] = {
        {clWindowText, 0x000000}, {clBtnFace, 0xF0F0F0},  {clWindow, 0xFFFFFF},
        {clRed, 0x0000FF},        {0x00123456, 0x123456},
    };
    for (const Case& c : cases) EXPECT_EQ(ColorToRGB(c.color), c.rgb) << std::hex << c.color;
}

TEST(MulDiv, RoundsHalvesAwayFromZeroAndFlagsFailures) {
    struct Case {
        int a, b, c, expected;
    };
    // The sign of the quotient decides the direction of a tie, whichever operand carries the
    // minus: 5 * -1 / 2 and 5 * 1 / -2 are both -2.5 and give -3.
    const Case cases[] = {
        {800, 33, 100, 264},  // 264 exactly
        {5, 1, 2, 3},         // 2.5
        {7, 1, 2, 4},         // 3.5
        {-5, 1, 2, -3},       // -2.5
        {5, -1, 2, -3},
        {5, 1, -2, -3},
        {-5, -1, -2, -3},
        {-5, -1, 2, 3},
        {10, 1, 3, 3},  // 3.33
        {20, 1, 3, 7},  // 6.67
        {-20, 1, 3, -7},
        {600, 264, 800, 198},
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX},  // the 64-bit product does not overflow
        {1, 1, 0, -1},                         // no divisor
        {INT_MAX, 2, 1, -1},                   // too large
        {INT_MIN, 2, 1, -1},
        {INT_MIN, 1, 1, INT_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << " * " << c.b << " / " << c.c;
}

}  // namespace

TEST(TRect, MeasuresAndHoldsPointsLeftAndTopInclusiveRightAndBottomNot) {
    // Sizes are plain differences, so reversed corners stay reversed: {8, 8, 2, 2} measures 2 - 8
    // = -6 each way and holds no point.
    const struct {
        TRect r;
        TSize size;
        std::vector<TPoint> in, out;
    } cases[] = {
        {{10, 20, 13, 25}, {3, 5}, {{10, 20}, {12, 24}}, {{13, 20}, {10, 25}, {9, 22}, {11, 19}}},
        {{-4, -4, 0, 0}, {4, 4}, {{-4, -4}, {-1, -1}}, {{0, 0}, {-5, -1}}},
        {{5, 5, 5, 9}, {0, 4}, {}, {{5, 5}, {5, 8}}},
        {{8, 8, 2, 2}, {-6, -6}, {}, {{4, 4}, {8, 8}, {2, 2}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.r.Size(), c.size) << c.r.Left;
        EXPECT_EQ(c.r.Size().Width(), c.r.Width());
        EXPECT_EQ(c.r.Size().Height(), c.r.Height());
        EXPECT_EQ(c.r.TopLeft(), (TPoint{c.r.Left, c.r.Top}));
        // Corner plus size must rebuild the rectangle, negative sizes included: 8 + -6 = 2.
        EXPECT_EQ(TRect::At(c.r.TopLeft(), c.size), c.r);
        for (const TPoint p : c.in) EXPECT_TRUE(c.r.Contains(p)) << p.X << "," << p.Y;
        for (const TPoint p : c.out) EXPECT_FALSE(c.r.Contains(p)) << p.X << "," << p.Y;
    }
}
