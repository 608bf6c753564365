#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "support/FramePictures.h"
#include "transition/effects/EffectDrawing.h"

namespace {

// Every (old byte, new byte) pair once: byte x of row y is old x and new y, in all channels.
void BytePairs(TBitmap& old, TBitmap& fresh) {
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            SetPixelOf(old, x, y, 0x010101u * x);
            SetPixelOf(fresh, x, y, 0x010101u * y);
        }
}

TEST(BlendPixels, EveryProgressAndBytePairMatchesTheIntegerFormula) {
    TBitmap old(256, 256), fresh(256, 256), dst(256, 256);
    BytePairs(old, fresh);
    for (auto blend : {&BlendPixels, &BlendPixelsPortable}) {
        for (int a = 0; a <= 100; ++a) {
            dst.Assign(old);
            blend(dst, fresh, std::uint8_t(a));
            for (int y = 0; y < 256; ++y)
                for (int x = 0; x < 256; ++x) {
                    const std::uint32_t want = ((100 - a) * x) / 100 + (a * y) / 100;
                    ASSERT_EQ(PixelOf(dst, x, y), want * 0x010101u)
                        << "progress " << a << ", old " << x << ", new " << y;
                }
        }
    }
}

TEST(BlendPixels, FadeFrames) {
    struct Case {
        int progress;
        std::uint32_t old, fresh, want;
    };
    const Case cases[] = {
        {50, 0xFFFFFF, 0xFFFFFF, 0xFEFEFE},  // 127 + 127
        {25, 0xC8C8C8, 0x646464, 0xAFAFAF},  // 150 + 25
        {25, 0x0064C8, 0xC86400, 0x326496},  // channels kept apart
    };
    for (const Case& c : cases) {
        // An odd width leaves bytes after the last whole vector.
        TBitmap old(37, 3), fresh(37, 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 37; ++x) {
                SetPixelOf(old, x, y, c.old);
                SetPixelOf(fresh, x, y, c.fresh);
            }
        const RenderedFrame f = RenderFrameOf(old, fresh, 118, c.progress);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 37; ++x)
                ASSERT_EQ(PixelOf(*f.Screen, x, y), c.want) << "at " << c.progress << ", " << x;
    }
}

// The swing styles at 800 x 600, progress 50 (45 degrees).
TEST(SwingPixels, WorkedFrames) {
    struct Case {
        int style, x, y;
        std::optional<TPoint> source;  // none: the old picture stays
    };
    const Case cases[] = {
        {119, 100, 0, TPoint{70, 71}}, {119, 400, 300, TPoint{70, 495}},
        {119, 0, 100, std::nullopt},   {122, 400, 300, TPoint{729, 105}},
        {122, 0, 0, std::nullopt},
    };
    const auto old = TaggedPicture(800, 600, OldTag);
    const auto fresh = TaggedPicture(800, 600, NewTag);
    for (const Case& c : cases) {
        const RenderedFrame f = RenderFrameOf(*old, *fresh, c.style, 50);
        const std::uint32_t shown = PixelOf(*f.Screen, c.x, c.y);
        if (c.source)
            EXPECT_EQ(TaggedSource(shown, NewTag, 800), c.source) << c.style << " " << c.x;
        else
            EXPECT_EQ(shown, PixelOf(*old, c.x, c.y)) << c.style << " " << c.x;
    }
}

// Straight from the definition, pixel by pixel in long double.
void SwingByDefinition(TBitmap& dst, const TBitmap& src, int cx, int cy, double angle) {
    const long double s = std::sin(static_cast<long double>(angle));
    const long double c = std::cos(static_cast<long double>(angle));
    for (int y = 0; y < src.Height(); ++y)
        for (int x = 0; x < src.Width(); ++x) {
            const long double dx = x - cx, dy = y - cy;
            const int sx = int(std::nearbyint(dx * c - dy * s)) + cx;
            const int sy = int(std::nearbyint(dx * s + dy * c)) + cy;
            if (sx >= 0 && sx < dst.Width() && sy >= 0 && sy < dst.Height())
                SetPixelOf(dst, x, y, PixelOf(src, sx, sy));
        }
}

TEST(SwingPixels, MatchesThePixelByPixelDefinition) {
    const int w = 150, h = 41;  // several bands of columns, odd tails
    const auto old = TaggedPicture(w, h, OldTag);
    const auto fresh = TaggedPicture(w, h, NewTag);
    const std::pair<int, int> pivots[] = {{-1, -1}, {-1, h}, {w, -1}, {w, h}, {70, 18}};
    constexpr double pi = std::numbers::pi;
    // The styles' own angles, and turns the other way. Near pi / 3 and pi / 6 half the
    // products lie within 1e-17 of a half, which double precision alone gets wrong.
    std::vector<double> angles = {-pi / 2, -0.3, pi / 3, pi / 6, 2 * pi / 3, 2.5, pi, 4.0};
    for (int progress = 0; progress <= 100; progress += 5)
        angles.push_back(double((100 - progress) * std::numbers::pi_v<long double> / 200));
    for (const auto& [cx, cy] : pivots)
        for (double angle : angles) {
            TBitmap want, got;
            want.Assign(*old);
            got.Assign(*old);
            SwingByDefinition(want, *fresh, cx, cy, angle);
            SwingPixels(got, *fresh, cx, cy, angle);
            ASSERT_EQ(FirstDifference(got, want), "")
                << "pivot " << cx << ", " << cy << ", angle " << angle;
        }
}

}  // namespace
