/*
 * Checks single pixels of the styles that compute each pixel themselves: the fade, style 118, and
 * the swings, styles 119 and 122. Fade cases use two flat pictures, so one colour must fill the
 * whole frame. Swing cases use tagged pictures, whose colours tell which source pixel is shown.
 */
#include <gtest/gtest.h>

#include "support/FramePictures.h"

namespace {

TEST(BlendPixels, FadeFrames) {
    struct Case {
        int progress;
        std::uint32_t old, fresh, want;
    };
    // Each share is cut to a whole number before adding. In the third case the bytes from high to
    // low give 0 + 50, 75 + 25 and 150 + 0.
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
    // For style 119, (400, 300) turns to (400 - 300) * 0.7071 = 70.7 and (400 + 300) * 0.7071 =
    // 495. Style 122 measures from the opposite corner.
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

}  // namespace
