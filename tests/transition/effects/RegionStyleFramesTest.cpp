/*
 * Compares frames of the region styles with the regions those styles build. A frame must show the
 * new picture inside the region and the old one elsewhere, with both taken from the same position.
 * Some regions depend on random draws, so the generator is seeded alike before the frame and
 * before the region it is compared with.
 */
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "platform/system/Random.h"
#include "support/RegionProbe.h"
#include "transition/FrameRenderer.h"

namespace {

// Styles 118 to 122 are left out because they compute pixels and have no region to compare with.
std::vector<int> RegionStyles() {
    std::vector<int> styles;
    for (int s = 58; s <= 117; ++s) styles.push_back(s);
    for (int s = 123; s <= 127; ++s) styles.push_back(s);
    return styles;
}

// Every pixel of one picture differs from the same pixel of the other.
std::unique_ptr<TBitmap> Picture(int W, int H, std::uint8_t tag) {
    auto bitmap = std::make_unique<TBitmap>(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            std::uint8_t* p = bitmap->ScanLine(y) + 3 * x;
            p[0] = static_cast<std::uint8_t>(x), p[1] = static_cast<std::uint8_t>(y), p[2] = tag;
        }
    return bitmap;
}

// Call Use before Render, and Render before Shows. The screen keeps its pixels between renders,
// and its first content carries tag 3, so a pixel that a frame fails to write matches neither
// picture.
class RegionStyleFrames : public testing::Test {
  protected:
    void Use(int W, int H) {
        old_ = Picture(W, H, 1), new_ = Picture(W, H, 2), screen_ = Picture(W, H, 3);
    }

    void Render(int style, int progress) {
        std::uint8_t p = static_cast<std::uint8_t>(progress);
        FrameTarget frame{.Old = *old_,
                          .New = *new_,
                          .Screen = *screen_,
                          .Style = static_cast<std::uint8_t>(style),
                          .Step = 4,
                          .Progress = p,
                          .BeforeNewFrame = {},
                          .CustomDraw = {},
                          .AfterNewFrame = {},
                          .InvalidatePicRect = {}};
        // A failed assertion here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(RenderTransitionFrame(frame));
    }

    // Where the model says so the screen shows the new picture, elsewhere the old one.
    testing::AssertionResult Shows(const std::function<bool(int, int)>& fromNew) const {
        for (int y = 0; y < screen_->Height(); ++y)
            for (int x = 0; x < screen_->Width(); ++x) {
                const TBitmap& want = fromNew(x, y) ? *new_ : *old_;
                if (std::memcmp(screen_->ScanLine(y) + 3 * x, want.ScanLine(y) + 3 * x, 3) != 0)
                    return testing::AssertionFailure() << "pixel (" << x << ", " << y << ")";
            }
        return testing::AssertionSuccess();
    }

    std::unique_ptr<TBitmap> old_, new_, screen_;
};

TEST_F(RegionStyleFrames, DrawTheNewPictureThroughTheirRegion) {
    for (auto [W, H] : {std::pair{64, 48}, {48, 64}}) {
        Use(W, H);
        for (int style : RegionStyles()) {
            SCOPED_TRACE(testing::Message() << "style " << style << " on " << W << "x" << H);
            // From the second style on, this draws over the finished frame of the style before, so
            // the old picture has to be restored in full.
            Render(style, 0);
            EXPECT_TRUE(Shows([](int, int) { return false; }));
            Render(style, 100);
            EXPECT_TRUE(Shows([](int, int) { return true; }));

            SetRandSeed(4321);
            Render(style, 40);
            // Seeding again replays the draws the frame used; without it a random style would
            // build another region here.
            SetRandSeed(4321);
            const auto r = StyleRegion(style, W, H, 40);
            ASSERT_TRUE(r.has_value());
            EXPECT_TRUE(Shows([&](int x, int y) { return r->Contains(x, y); }));
        }
    }
}

TEST_F(RegionStyleFrames, DissolveWithoutAChosenPointShowsTheOldPicture) {
    // A draw misses when it is at least 1, so only a 0 would choose a point. With even draws about
    // 0.99^100, or 37 percent, of seeds qualify, and the search ends soon.
    std::uint32_t seed = 0;  // the first seed whose 100 draws all miss progress 1
    for (;; ++seed) {
        SetRandSeed(seed);
        bool none = true;
        for (int k = 0; k < 100; ++k) none = Random(100) >= 1 && none;
        if (none) break;
    }
    Use(10, 10);
    SetRandSeed(seed);
    Render(127, 1);
    EXPECT_TRUE(Shows([](int, int) { return false; }));
}

}  // namespace
