#pragma once
#include <cstdint>

#include "platform/graphics/Geometry.h"

class TBitmap;

// How the screen wants its pixels: 3 bytes in blue, green, red order like our bitmaps, or one
// 32-bit word per pixel with each colour at its own shift and `Fill` in the other bits.
struct TPixelLayout {
    int BytesPerPixel = 3;
    int RedShift = 16, GreenShift = 8, BlueShift = 0;
    std::uint32_t Fill = 0;
};

// Copies the pixels of `r` (which must lie inside `source`) to `target`, whose first row
// starts at the top-left corner of `r` and whose rows are `pitch` bytes apart.
void CopyPixels(const TBitmap& source, const TRect& r, std::uint8_t* target, int pitch,
                const TPixelLayout& layout);
