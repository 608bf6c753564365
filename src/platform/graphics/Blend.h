#pragma once
#include <cstdint>

#include "platform/graphics/Bitmap.h"

// Every colour byte of `dst` becomes ((100 - a) * dst) / 100 + (a * src) / 100, the two
// terms truncated separately. `a` is 0..100. Runs the path of the SIMD level in force.
void BlendPixels(TBitmap& dst, const TBitmap& src, std::uint8_t a);
