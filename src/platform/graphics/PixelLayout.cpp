#include "platform/graphics/PixelLayout.h"

#include <cstring>

#include "platform/graphics/Bitmap.h"

namespace {

void ExpandRow(const std::uint8_t* from, std::uint8_t* to, int width, const TPixelLayout& l) {
    for (int x = 0; x < width; ++x, from += 3) {
        const std::uint32_t word = l.Fill | std::uint32_t{from[0]} << l.BlueShift |
                                   std::uint32_t{from[1]} << l.GreenShift |
                                   std::uint32_t{from[2]} << l.RedShift;
        std::memcpy(to + 4 * x, &word, 4);
    }
}

}  // namespace

void CopyPixels(const TBitmap& source, const TRect& r, std::uint8_t* target, int pitch,
                const TPixelLayout& layout) {
    for (int y = r.Top; y < r.Bottom; ++y, target += pitch) {
        const std::uint8_t* from = source.ScanLine(y) + 3 * r.Left;
        if (layout.BytesPerPixel == 3)
            std::memcpy(target, from, 3 * static_cast<std::size_t>(r.Width()));
        else
            ExpandRow(from, target, r.Width(), layout);
    }
}
