/*
 * Reads and writes single pixels of a 24-bit bitmap and builds test patterns from them.
 */
#pragma once
#include <cstdint>
#include <memory>

#include "platform/graphics/Bitmap.h"

// Pixels as 0xRRGGBB values, and bitmaps whose every pixel names its own position.
inline std::uint32_t PixelAt(const TBitmap& b, int x, int y) {
    // A pixel is three bytes, blue first; x is not checked against the width.
    const std::uint8_t* p = b.ScanLine(y) + 3 * x;
    return std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
}

inline void SetPixel(TBitmap& b, int x, int y, std::uint32_t rgb) {
    std::uint8_t* p = b.ScanLine(y) + 3 * x;
    p[0] = static_cast<std::uint8_t>(rgb);
    p[1] = static_cast<std::uint8_t>(rgb >> 8);
    p[2] = static_cast<std::uint8_t>(rgb >> 16);
}

// Red = tag, green = y, blue = x.
inline std::uint32_t Tagged(int tag, int x, int y) {
    // Tagged(1, 3, 2) is 0x010203. Both x and y must stay below 256: x = 256 would spill into
    // green and look like the next row.
    return static_cast<std::uint32_t>(tag) << 16 | static_cast<std::uint32_t>(y) << 8 |
           static_cast<std::uint32_t>(x);
}

inline std::unique_ptr<TBitmap> PatternBitmap(int width, int height, int tag) {
    auto b = std::make_unique<TBitmap>(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) SetPixel(*b, x, y, Tagged(tag, x, y));
    return b;
}
