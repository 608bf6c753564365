#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/BitmapPattern.h"
#include "platform/text/TextOut.h"

namespace {

constexpr int kEm = 30;

void UseFont(TCanvas& canvas, TColor color, int em = kEm, const char* name = "DejaVu Sans") {
    canvas.Font.Name = name;
    canvas.Font.Height = -em;
    canvas.Font.Color = color;
}

// Draws `text` in yellow onto a bitmap of the given size, patterned or all one colour, and
// returns it.
std::unique_ptr<TBitmap> Drawn(int width, int height, int x, int y, const std::string& text,
                               const TRegion* clip = nullptr, bool plain = false) {
    auto bitmap = PatternBitmap(width, height, 0x40);
    TCanvas& canvas = bitmap->Canvas();
    if (plain) {
        canvas.Brush.Color = 0x604020;
        canvas.FillRect({0, 0, width, height});
    }
    UseFont(canvas, clYellow);
    if (clip) canvas.SelectClipRegion(*clip);
    TextOut(canvas, x, y, text);
    return bitmap;
}

TEST(TextOut, InkStaysInsideTheExtent) {
    TFont font;
    font.Name = "DejaVu Sans";
    font.Height = -kEm;
    // Letters reaching past their advance (j, _, f) and above the ascent (U+01D7), a missing
    // glyph, bytes that are not UTF-8.
    for (const std::string text : {"jfy_Qg", "\xC7\x97_f", "\xF4\x8F\xBF\xBD", "a\xFF\xC3z"}) {
        SCOPED_TRACE(text);
        const TRect box = TRect::At({20, 10}, TextExtent(font, text));
        const auto background = PatternBitmap(300, 80, 0x40);
        const auto bitmap = Drawn(300, 80, 20, 10, text);
        int changed = 0;
        for (int py = 0; py < 80; ++py)
            for (int px = 0; px < 300; ++px) {
                if (PixelAt(*bitmap, px, py) == PixelAt(*background, px, py)) continue;
                ++changed;
                ASSERT_TRUE(box.Contains({px, py})) << px << "," << py;
            }
        EXPECT_GT(changed, 0);
    }
}

// The pixels of `small` must equal those of `big` at an offset of (dx, dy).
void ExpectWindowOf(const TBitmap& small, const TBitmap& big, int dx, int dy) {
    for (int y = 0; y < small.Height(); ++y)
        for (int x = 0; x < small.Width(); ++x)
            ASSERT_EQ(PixelAt(small, x, y), PixelAt(big, x + dx, y + dy)) << x << "," << y;
}

TEST(TextOut, IsCutAtTheBitmapEdges) {
    // The same line drawn on a bitmap with a margin of 200 all round; the small one must be
    // the window of it.
    constexpr int kMargin = 200;
    const std::string text = "Wavy jumps";
    const auto blank = Drawn(60 + 2 * kMargin, 40 + 2 * kMargin, 0, 0, "", nullptr, true);
    for (const TPoint at : {TPoint{-25, 4}, TPoint{30, 4}, TPoint{5, -12}, TPoint{5, 25},
                            TPoint{-150, -20}, TPoint{-120, 15}}) {
        SCOPED_TRACE(std::to_string(at.X) + "," + std::to_string(at.Y));
        const auto reference = Drawn(60 + 2 * kMargin, 40 + 2 * kMargin, at.X + kMargin,
                                     at.Y + kMargin, text, nullptr, true);
        const auto small = Drawn(60, 40, at.X, at.Y, text, nullptr, true);
        ExpectWindowOf(*small, *reference, kMargin, kMargin);
        int ink = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x)
                ink += PixelAt(*small, x, y) != PixelAt(*blank, x + kMargin, y + kMargin);
        EXPECT_GT(ink, 0);
    }
    // Entirely off the bitmap, or at coordinates near the int limits: nothing drawn.
    for (const TPoint at : {TPoint{-5000, 0}, TPoint{0, 41}, TPoint{INT_MAX - 5, 0},
                            TPoint{INT_MIN, INT_MIN}, TPoint{0, INT_MAX}}) {
        const auto drawn = Drawn(60, 40, at.X, at.Y, text, nullptr, true);
        ExpectWindowOf(*drawn, *blank, kMargin, kMargin);
    }
}

TEST(TextOut, IsCutToTheClipRegion) {
    TRegion clip = TRegion::Rect(0, 0, 40, 50);
    clip.Combine(TRegion::Rect(70, 20, 200, 30), TRegionOp::Or);
    const auto background = PatternBitmap(200, 50, 0x40);
    const auto unclipped = Drawn(200, 50, 3, 2, "Clipped caption");
    const auto clipped = Drawn(200, 50, 3, 2, "Clipped caption", &clip);
    int inkInside = 0;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 200; ++x) {
            const bool inside = clip.Contains(x, y);
            const TBitmap& expected = inside ? *unclipped : *background;
            ASSERT_EQ(PixelAt(*clipped, x, y), PixelAt(expected, x, y)) << x << "," << y;
            inkInside += inside && PixelAt(*clipped, x, y) != PixelAt(*background, x, y);
        }
    EXPECT_GT(inkInside, 0);
}

TEST(TextOut, IsAntiAliasedAndBlendedTowardTheColour) {
    // Orange-yellow over dark blue: every pixel touched lies between the two, channel by
    // channel and by the same share in each; the strokes are the colour, their edges between.
    constexpr int kW = 160, kH = 50;
    const auto bitmap = Drawn(kW, kH, 0, 0, "", nullptr, true);
    UseFont(bitmap->Canvas(), 0x20C0F0);
    TextOut(bitmap->Canvas(), 4, 4, "Soft edges");
    const int background[3] = {0x20, 0x40, 0x60}, colour[3] = {0xF0, 0xC0, 0x20};  // RGB
    int full = 0, partial = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const std::uint32_t p = PixelAt(*bitmap, x, y);
            const int got[3] = {int(p >> 16), int(p >> 8 & 0xFF), int(p & 0xFF)};
            // The share of the way from background to colour, in 1/1000, per channel.
            int share[3];
            for (int c = 0; c < 3; ++c) {
                ASSERT_GE(got[c], std::min(background[c], colour[c])) << x << "," << y;
                ASSERT_LE(got[c], std::max(background[c], colour[c])) << x << "," << y;
                share[c] = (got[c] - background[c]) * 1000 / (colour[c] - background[c]);
            }
            EXPECT_LE(
                std::max({share[0], share[1], share[2]}) - std::min({share[0], share[1], share[2]}),
                40)
                << x << "," << y;
            full += share[0] == 1000 && share[1] == 1000 && share[2] == 1000;
            partial += share[0] > 100 && share[0] < 900;
        }
    EXPECT_GT(full, 30);
    EXPECT_GT(partial, 30);
}

TEST(TextOut, EmptyTextDrawsNothing) {
    const auto background = PatternBitmap(40, 40, 0x40);
    const auto drawn = Drawn(40, 40, 2, 2, "");
    ExpectWindowOf(*drawn, *background, 0, 0);
}

TEST(TextOut, UnknownFontNamesStillDraw) {
    for (const char* name : {"MS Sans Serif", "No Such Font At All"}) {
        const auto bitmap = PatternBitmap(120, 40, 0x40);
        UseFont(bitmap->Canvas(), clWhite, 20, name);
        TextOut(bitmap->Canvas(), 2, 2, "Caption");
        int white = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 120; ++x) white += PixelAt(*bitmap, x, y) == 0xFFFFFF;
        EXPECT_GT(white, 20) << name;
    }
}

TEST(TextOut, HugeFontOnASmallBitmap) {
    const auto bitmap = PatternBitmap(50, 50, 0x40);
    UseFont(bitmap->Canvas(), clBlack, 1'000'000);
    TextOut(bitmap->Canvas(), -100, -300, std::string(20'000, 'M'));
    int black = 0;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x) black += PixelAt(*bitmap, x, y) == 0;
    EXPECT_GT(black, 0);
}

}  // namespace
