/*
 * Checks drawn text pixel by pixel against a picture worked out from FreeType's own glyphs. The
 * test first lays the coverage of a short text into an array the size of the bitmap, then draws
 * the same text with TextOut and blends the untouched background by that coverage to get each
 * expected pixel. Where the coverage is 0 the background must therefore be unchanged.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/graphics/BitmapPattern.h"
#include "platform/text/TextOut.h"
#include "platform/text/freetype/ReferenceFace.h"

namespace {

constexpr int kEm = 30;

void UseFont(TCanvas& canvas, TColor color, int em = kEm, const char* name = "DejaVu Sans") {
    canvas.Font.Name = name;
    // A negative height asks for the em height, which is what ReferenceFace takes too.
    canvas.Font.Height = -em;
    canvas.Font.Color = color;
}

// d + (c - d) * a / 255 rounded, channel by channel, on 0xRRGGBB values.
std::uint32_t Blended(std::uint32_t dst, std::uint32_t color, int a) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = (dst >> shift) & 0xFF;
        const int c = (color >> shift) & 0xFF;
        // The difference keeps its sign, so channels can darken as well as brighten: from 144
        // towards 255 at coverage 128 it adds 55.7, rounded to 56, giving 200.
        out |= static_cast<std::uint32_t>(d + std::lround((c - d) * a / 255.0)) << shift;
    }
    return out;
}

TEST(TextOut, BlendsTheGlyphCoverageAtItsPlaceAndNothingElse) {
    // The glyphs of "Rff" one after another, the coverage of overlapping boxes (f reaches
    // into the next f) taken at its larger, everything cut to the line's box.
    constexpr int kW = 100, kH = 60, x = 7, y = 5;
    const ReferenceFace ref(kEm);
    std::vector<int> coverage(kW * kH, 0);
    int pen = x;
    for (const char32_t cp : std::u32string_view(U"Rff")) {
        const ReferenceFace::Glyph g = ref.Render(cp);
        for (int gy = 0; gy < g.Rows; ++gy)
            for (int gx = 0; gx < g.Width; ++gx) {
                // The baseline lies the ascent below y, and Top counts upwards from it to the
                // glyph's first row. Left may be negative, which moves the box back over the glyph
                // before.
                int& a = coverage[(y + ref.Ascent() - g.Top + gy) * kW + pen + g.Left + gx];
                a = std::max(a, g.At(gx, gy));
            }
        pen += g.Advance;
    }
    // The pen now stands at the right end of the line's box, so whatever the last f reaches beyond
    // it is dropped.
    for (int py = 0; py < kH; ++py)
        for (int px = pen; px < kW; ++px) coverage[py * kW + px] = 0;

    // TColor keeps red in the low byte while pixels keep it in the high one, so 0x3366CC becomes
    // 0xCC6633. The last colour is a system colour that must resolve to black.
    for (const auto& [color, rgb] : {std::pair<TColor, std::uint32_t>{clRed, 0xFF0000},
                                     {0x3366CC, 0xCC6633},
                                     {clWindowText, 0x000000}}) {
        SCOPED_TRACE(rgb);
        // The same pattern made twice: one copy is drawn on, the other stays as the blending
        // source.
        const auto background = PatternBitmap(kW, kH, 0x90);
        const auto bitmap = PatternBitmap(kW, kH, 0x90);
        UseFont(bitmap->Canvas(), color);
        TextOut(bitmap->Canvas(), x, y, "Rff");
        int full = 0;
        for (int py = 0; py < kH; ++py)
            for (int px = 0; px < kW; ++px) {
                const int a = coverage[py * kW + px];
                full += a == 255;
                ASSERT_EQ(PixelAt(*bitmap, px, py), Blended(PixelAt(*background, px, py), rgb, a))
                    << px << "," << py << " coverage " << a;
            }
        EXPECT_GT(full, 50);  // the strokes take the font colour itself
    }
}

}  // namespace
