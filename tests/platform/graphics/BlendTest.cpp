#include <gtest/gtest.h>

#include "platform/graphics/Blend.h"
#include "support/FramePictures.h"

namespace {

// Every (old byte, new byte) pair once: byte x of row y is old x and new y, in all channels.
void BytePairs(TBitmap& old, TBitmap& fresh) {
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            SetPixelOf(old, x, y, 0x010101u * x);
            SetPixelOf(fresh, x, y, 0x010101u * y);
        }
}

// At the level in force; ctest runs this once per level.
TEST(BlendPixels, EveryProgressAndBytePairMatchesTheIntegerFormula) {
    TBitmap old(256, 256), fresh(256, 256), dst(256, 256);
    BytePairs(old, fresh);
    for (int a = 0; a <= 100; ++a) {
        dst.Assign(old);
        BlendPixels(dst, fresh, std::uint8_t(a));
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                const std::uint32_t want = ((100 - a) * x) / 100 + (a * y) / 100;
                ASSERT_EQ(PixelOf(dst, x, y), want * 0x010101u)
                    << "progress " << a << ", old " << x << ", new " << y;
            }
    }
}

}  // namespace
