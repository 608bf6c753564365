#pragma once
#include <cstdint>
#include <functional>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Geometry.h"

// Scales the whole of `src` onto the whole of `dst`, which already has the size wanted. Each
// axis on its own: where it shrinks, an output pixel is the mean of the source area it covers,
// pixels cut by its edges counting by the share they lie inside; where it grows, bilinear
// interpolation between pixel centres (source x = (dx + 0.5) * sw / dw - 0.5, held to the
// picture); an axis of equal size is copied. An empty `src` leaves `dst` as it is. Runs the
// path of the SIMD level in force.
void Resample(const TBitmap& src, TBitmap& dst);

// Source row y of 3 bytes a pixel; the pointer holds until the next call.
using TSourceRow = std::function<const std::uint8_t*(int y)>;

// The same onto `area` of `dst` (inside it), from a source of `from` whose rows are asked
// for in rising order, each at most once, so that a decoder can hand them out as it goes.
void ResampleInto(TSize from, const TSourceRow& row, TBitmap& dst, const TRect& area);
