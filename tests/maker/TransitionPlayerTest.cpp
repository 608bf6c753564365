/*
 * Checks transition frames and the fitting of pictures on solid colours, where a single pixel
 * tells which picture it came from.
 */
#include <gtest/gtest.h>

#include "TransitionPlayer.h"

namespace {

RgbPicture Solid(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    RgbPicture picture{width, height, {}};
    for (int i = 0; i < width * height; ++i) picture.Rgb.insert(picture.Rgb.end(), {r, g, b});
    return picture;
}

std::array<std::uint8_t, 3> At(const RgbPicture& picture, int x, int y) {
    // Pixels are three bytes each, row after row without padding, so pixel (x, y) starts at (y *
    // Width + x) * 3.
    const auto* p = &picture.Rgb[(static_cast<std::size_t>(y) * picture.Width + x) * 3];
    return {p[0], p[1], p[2]};
}

// expand-right brings the new picture in from the right edge: halfway, only the right is new.
TEST(TransitionPlayer, DrawsTheStyleThroughTheTransitionCode) {
    const RgbPicture from = Solid(40, 30, 200, 0, 0), to = Solid(40, 30, 0, 0, 200);
    using Rgb = std::array<std::uint8_t, 3>;
    // The ends must be exact: 0 percent is the old picture and 100 the new one, byte for byte.
    EXPECT_EQ(TransitionFrame(from, to, 1, 0).Rgb, from.Rgb);
    EXPECT_EQ(TransitionFrame(from, to, 1, 100).Rgb, to.Rgb);
    const RgbPicture half = TransitionFrame(from, to, 1, 50);
    EXPECT_EQ(At(half, 37, 15), (Rgb{0, 0, 200}));  // red and blue kept apart, not swapped
    EXPECT_EQ(At(half, 2, 15), (Rgb{200, 0, 0}));
}

TEST(TransitionPlayer, FitsAPictureOnBlack) {
    RgbPicture wide = Solid(4, 2, 10, 20, 30);
    // The picture grows by the smaller of 8/4 and 8/2, so 4 by 2 becomes 8 by 4. The four rows
    // left are split evenly, which puts it on rows 2 to 5.
    const RgbPicture fitted = FitInto(wide, 8, 8);
    using Rgb = std::array<std::uint8_t, 3>;
    ASSERT_EQ(fitted.Rgb.size(), 8u * 8u * 3u);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(At(fitted, x, y), (y >= 2 && y < 6 ? Rgb{10, 20, 30} : Rgb{0, 0, 0}))
                << x << "," << y;
}

}  // namespace
