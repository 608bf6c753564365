#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "platform/graphics/Rotate.h"
#include "support/FramePictures.h"

namespace {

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
