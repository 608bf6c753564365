#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/CpuFeatures.h"
#include "platform/graphics/Region.h"

// Copies the pixels of `area` (a rectangle of dst) that lie in `clip`, pixel (x, y) of dst
// taking pixel (x + shiftX, y + shiftY) of src. The area must lie inside dst and map inside
// src.
void CopyThroughRegion(TBitmap& dst, const TBitmap& src, int shiftX, int shiftY, const TRect& area,
                       const TRegion& clip);

// out = in where a mask byte is 0xFF, out unchanged where it is 0, over n bytes.
using MaskedRowBlend = void (*)(std::uint8_t* out, const std::uint8_t* in, const std::uint8_t* mask,
                                std::size_t n);
// The fastest way of doing that at `level`; all give the same bytes.
MaskedRowBlend MaskedRowBlendFor(SimdLevel level);
