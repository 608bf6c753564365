#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/PixelLayout.h"

namespace {

constexpr std::uint8_t kGuard = 0xEE;

// At the level in force (ctest runs this once per level): every width and start column of a
// rectangle whose last row is the bitmap's last, so that a kernel reading past the row shows
// under the sanitizers, into rows that start off any alignment and are followed by guard bytes.
TEST(CopyPixels, WordLayoutsMatchTheirBytesForEveryWidthAndOffset) {
    constexpr int kWidth = 43, kHeight = 3;
    TBitmap source(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int i = 0; i < 3 * kWidth; ++i)
            source.ScanLine(y)[i] = static_cast<std::uint8_t>(i * 7 + y * 91 + 1);
    struct Case {
        const char* name;
        TPixelLayout layout;
        int fillByte;  // where the fill goes in each little-endian word
    };
    const Case cases[] = {
        {"XRGB", {4, 16, 8, 0, 0xFF000000u}, 3},
        {"XBGR", {4, 0, 8, 16, 0xFF000000u}, 3},
        {"RGBX", {4, 24, 16, 8, 0x000000FFu}, 0},
        {"BGRX without fill", {4, 8, 16, 24, 0}, 0},
    };
    for (const Case& c : cases) {
        for (int left = 0; left < 4; ++left) {
            for (int width = 1; left + width <= kWidth; ++width) {
                SCOPED_TRACE(testing::Message()
                             << c.name << " left " << left << " width " << width);
                const int top = 1, pitch = 4 * width + 3;
                std::vector<std::uint8_t> target(1 + pitch * (kHeight - top), kGuard);
                CopyPixels(source, {left, top, left + width, kHeight}, target.data() + 1, pitch,
                           c.layout);
                for (int y = top; y < kHeight; ++y) {
                    const std::uint8_t* row = target.data() + 1 + (y - top) * pitch;
                    for (int x = 0; x < width; ++x) {
                        const std::uint8_t* in = source.ScanLine(y) + 3 * (left + x);
                        std::uint8_t want[4];
                        want[c.layout.BlueShift / 8] = in[0];
                        want[c.layout.GreenShift / 8] = in[1];
                        want[c.layout.RedShift / 8] = in[2];
                        want[c.fillByte] =
                            static_cast<std::uint8_t>(c.layout.Fill >> (8 * c.fillByte));
                        for (int b = 0; b < 4; ++b)
                            ASSERT_EQ(row[4 * x + b], want[b]) << "row " << y << " pixel " << x;
                    }
                    for (int b = 4 * width; b < pitch; ++b)
                        ASSERT_EQ(row[b], kGuard) << "past row " << y;
                }
                ASSERT_EQ(target[0], kGuard);
            }
        }
    }
}

}  // namespace
