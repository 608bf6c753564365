#pragma once
#include "platform/graphics/Bitmap.h"

// Every pixel (x, y) of `dst` takes the pixel of `src` that lands on it when `src` is
// turned counter-clockwise by `angle` (radians) about (cx, cy); pixels whose source lies
// outside the picture keep their value. Coordinates round to nearest, ties to even.
void SwingPixels(TBitmap& dst, const TBitmap& src, int cx, int cy, double angle);
