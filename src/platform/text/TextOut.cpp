#include "platform/text/TextOut.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "platform/graphics/ClippedBands.h"
#include "platform/system/TextCodecs.h"
#include "platform/text/SizedFace.h"

namespace {

constexpr std::size_t kPixelBytes = 3;

// Calls f(pen, cp) for each character of `text`, pen being its offset from the start of the
// line; returns the advance width of the whole line.
template <typename F>
std::int64_t ForEachCharacter(TSizedFace& face, std::string_view text, F&& f) {
    std::int64_t pen = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t cp = NextUtf8(text, pos);
        f(pen, cp);
        pen += face.Advance(cp);
    }
    return pen;
}

std::int64_t LineWidth(TSizedFace& face, std::string_view text) {
    return ForEachCharacter(face, text, [](std::int64_t, char32_t) {});
}

int ClampToInt(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, 0, INT_MAX)); }

// Puts the glyph at (left, top) into the coverage mask of `area`, keeping the larger
// coverage where glyphs overlap.
void AddGlyph(std::vector<std::uint8_t>& mask, const TRect& area, std::int64_t left,
              std::int64_t top, const TGlyph& glyph) {
    const std::int64_t x0 = std::max<std::int64_t>(left, area.Left);
    const std::int64_t x1 = std::min<std::int64_t>(left + glyph.Width, area.Right);
    const std::int64_t y0 = std::max<std::int64_t>(top, area.Top);
    const std::int64_t y1 = std::min<std::int64_t>(top + glyph.Rows, area.Bottom);
    for (std::int64_t y = y0; y < y1; ++y) {
        const std::uint8_t* in = glyph.Coverage.data() + (y - top) * glyph.Width + (x0 - left);
        std::uint8_t* out = mask.data() + (y - area.Top) * area.Width() + (x0 - area.Left);
        std::transform(in, in + (x1 - x0), out, out,
                       [](std::uint8_t a, std::uint8_t b) { return std::max(a, b); });
    }
}

// Each colour byte of `n` pixels moves toward `bgr` by its pixel's coverage:
// dst + (colour - dst) * a / 255, rounded.
void BlendRow(std::uint8_t* dst, const std::uint8_t* coverage, int n, const std::uint8_t* bgr) {
    for (int i = 0; i < n; ++i, dst += kPixelBytes) {
        const int a = coverage[i];
        if (a == 0) continue;
        for (std::size_t c = 0; c < kPixelBytes; ++c) {
            const int t = (bgr[c] - dst[c]) * a;
            dst[c] =
                static_cast<std::uint8_t>(dst[c] + (t >= 0 ? (t + 127) / 255 : -((127 - t) / 255)));
        }
    }
}

}  // namespace

TSize TextExtent(const TFont& font, std::string_view text) {
    const auto lock = LockFaces();
    TSizedFace& face = SizedFace(font);
    return {ClampToInt(LineWidth(face, text)), face.Ascent() + face.Descent()};
}

void TextOut(TCanvas& canvas, int x, int y, std::string_view text) {
    if (text.empty()) return;
    TBitmap& target = canvas.Target();
    const auto lock = LockFaces();
    TSizedFace& face = SizedFace(canvas.Font);
    const std::int64_t lineRight = std::int64_t{x} + LineWidth(face, text);
    const std::int64_t lineBottom = std::int64_t{y} + face.Ascent() + face.Descent();

    // Coverage is gathered only for the part of the line's box that can be drawn, so neither
    // a long line nor a huge font needs more than the bitmap's size.
    TRect area{x, y, static_cast<int>(std::min<std::int64_t>(lineRight, target.Width())),
               static_cast<int>(std::min<std::int64_t>(lineBottom, target.Height()))};
    area = area.Intersect({0, 0, target.Width(), target.Height()});
    if (const TRegion* clip = canvas.ClipRegion()) area = area.Intersect(clip->Bounds());
    if (area.IsEmpty()) return;

    std::vector<std::uint8_t> mask(static_cast<std::size_t>(area.Width()) * area.Height());
    const std::int64_t baseline = std::int64_t{y} + face.Ascent();
    // Only the glyphs whose ink can reach the area are drawn.
    const std::int64_t reach = face.Reach();
    ForEachCharacter(face, text, [&](std::int64_t pen, char32_t cp) {
        if (x + pen + reach <= area.Left || x + pen - reach >= area.Right) return;
        const TGlyph& glyph = face.Glyph(cp);
        const std::int64_t left = x + pen + glyph.Left;
        if (left < area.Right && left + glyph.Width > area.Left)
            AddGlyph(mask, area, left, baseline - glyph.Top, glyph);
    });

    const TColor rgb = ColorToRGB(canvas.Font.Color);
    const std::uint8_t bgr[kPixelBytes] = {static_cast<std::uint8_t>(rgb >> 16),
                                           static_cast<std::uint8_t>(rgb >> 8),
                                           static_cast<std::uint8_t>(rgb)};
    ForEachClippedBand(
        canvas.ClipRegion(), area, [&](int top, int bottom, std::span<const TRegion::Span> spans) {
            for (int row = top; row < bottom; ++row) {
                const std::uint8_t* coverage =
                    mask.data() + static_cast<std::size_t>(row - area.Top) * area.Width();
                for (const TRegion::Span& s : spans)
                    BlendRow(target.ScanLine(row) + s.Left * kPixelBytes,
                             coverage + (s.Left - area.Left), s.Right - s.Left, bgr);
            }
        });
}
