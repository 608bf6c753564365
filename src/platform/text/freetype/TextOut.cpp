#include "platform/text/TextOut.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "platform/system/TextCodecs.h"
#include "platform/text/TextCoverage.h"
#include "platform/text/freetype/SizedFace.h"

namespace {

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

}  // namespace

TSize TextExtent(const TFont& font, std::string_view text) {
    const auto lock = LockFaces();
    TSizedFace& face = SizedFace(font);
    return {ClampToInt(LineWidth(face, text)), face.Ascent() + face.Descent()};
}

void TextOut(TCanvas& canvas, int x, int y, std::string_view text) {
    if (text.empty()) return;
    const auto lock = LockFaces();
    TSizedFace& face = SizedFace(canvas.Font);
    const std::int64_t lineRight = std::int64_t{x} + LineWidth(face, text);
    const std::int64_t lineBottom = std::int64_t{y} + face.Ascent() + face.Descent();

    // Coverage is gathered only for the part of the line's box that can be drawn, so neither
    // a long line nor a huge font needs more than the bitmap's size.
    const TRect area = TextArea(canvas, x, y, lineRight, lineBottom);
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

    BlendCoverage(canvas, area, mask);
}
