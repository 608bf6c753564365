#pragma once
#include <memory>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Graphic.h"

// `graphic` at width x height through Resample, for the pictures the saver fits to the
// screen. A JPEG is decoded only as large as that size needs (never into its own full-size
// bitmap); anything else but a bitmap is first drawn at its own size. A width or height of 0
// or less gives an empty bitmap; a size over the pixel limit (PictureLimit.h) and damaged JPEG
// data throw EInvalidGraphic.
std::unique_ptr<TBitmap> SmoothScaled(const TGraphic& graphic, int width, int height);

// The same onto `area` of `target`, which lies inside it.
void SmoothScaleInto(const TGraphic& graphic, TBitmap& target, const TRect& area);
