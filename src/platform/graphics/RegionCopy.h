#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Region.h"

// Copies the pixels of `area` (a rectangle of dst) that lie in `clip`, pixel (x, y) of dst
// taking pixel (x + shiftX, y + shiftY) of src. The area must lie inside dst and map inside
// src.
void CopyThroughRegion(TBitmap& dst, const TBitmap& src, int shiftX, int shiftY, const TRect& area,
                       const TRegion& clip);

// out = in where a mask byte is 0xFF, out unchanged where it is 0, over n bytes.
using MaskedRowBlend = void (*)(std::uint8_t* out, const std::uint8_t* in, const std::uint8_t* mask,
                                std::size_t n);
// The ways of doing that this processor can run, the fastest last; all give the same bytes.
std::span<const MaskedRowBlend> MaskedRowBlends();
