#pragma once
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Region.h"

// Copies the pixels of `area` (a rectangle of dst) that lie in `clip`, pixel (x, y) of dst
// taking pixel (x + shiftX, y + shiftY) of src. The area must lie inside dst and map inside
// src.
void CopyThroughRegion(TBitmap& dst, const TBitmap& src, int shiftX, int shiftY, const TRect& area,
                       const TRegion& clip);
