/*
 * Draws text from a coverage mask in two steps: TextArea cuts a line's box to what can change, and
 * BlendCoverage mixes the font colour into the bitmap over an area, band by band through the clip
 * region. The mask must be laid out for that same area, since its rows are counted from the area's
 * top.
 */
#include "platform/text/TextCoverage.h"

#include <algorithm>

#include "platform/graphics/ClippedBands.h"

namespace {

constexpr std::size_t kPixelBytes = 3;

// Each colour byte of `n` pixels moves toward `bgr` by its pixel's coverage:
// dst + (colour - dst) * a / 255, rounded.
void BlendRow(std::uint8_t* dst, const std::uint8_t* coverage, int n, const std::uint8_t* bgr) {
    for (int i = 0; i < n; ++i, dst += kPixelBytes) {
        const int a = coverage[i];
        if (a == 0) continue;
        for (std::size_t c = 0; c < kPixelBytes; ++c) {
            // Division drops the fraction toward zero, so each sign has its own form to round to
            // nearest: from 200 toward 100 at coverage 128, t is -12800, the step -50 and the
            // result 150.
            const int t = (bgr[c] - dst[c]) * a;
            dst[c] =
                static_cast<std::uint8_t>(dst[c] + (t >= 0 ? (t + 127) / 255 : -((127 - t) / 255)));
        }
    }
}

}  // namespace

TRect TextArea(TCanvas& canvas, int x, int y, std::int64_t right, std::int64_t bottom) {
    const TBitmap& target = canvas.Target();
    // Compared as 64-bit before narrowing, so a right edge of 5,000,000,000 on a 640-wide bitmap
    // becomes 640 rather than wrapping.
    TRect area{x, y, static_cast<int>(std::min<std::int64_t>(right, target.Width())),
               static_cast<int>(std::min<std::int64_t>(bottom, target.Height()))};
    area = area.Intersect({0, 0, target.Width(), target.Height()});
    if (const TRegion* clip = canvas.ClipRegion()) area = area.Intersect(clip->Bounds());
    return area;
}

void BlendCoverage(TCanvas& canvas, const TRect& area, std::span<const std::uint8_t> mask) {
    if (area.IsEmpty() || mask.size() < static_cast<std::size_t>(area.Width()) *
                                            static_cast<std::size_t>(area.Height()))
        return;
    TBitmap& target = canvas.Target();
    const TColor rgb = ColorToRGB(canvas.Font.Color);
    const std::uint8_t bgr[kPixelBytes] = {static_cast<std::uint8_t>(rgb >> 16),
                                           static_cast<std::uint8_t>(rgb >> 8),
                                           static_cast<std::uint8_t>(rgb)};
    ForEachClippedBand(
        canvas.ClipRegion(), area, [&](int top, int bottom, std::span<const TRegion::Span> spans) {
            for (int row = top; row < bottom; ++row) {
                const std::uint8_t* coverage =
                    mask.data() + static_cast<std::size_t>(row - area.Top) * area.Width();
                // Spans count from the bitmap's left edge, the mask from area.Left: with area.Left
                // 10, a span starting at 15 reads its mask row from byte 5.
                for (const TRegion::Span& s : spans)
                    BlendRow(target.ScanLine(row) + s.Left * kPixelBytes,
                             coverage + (s.Left - area.Left), s.Right - s.Left, bgr);
            }
        });
}
