#pragma once
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/Region.h"

// The rectangles that carry `area` to the screen, clipped to `bounds`. Each rectangle costs
// a fixed amount on top of its pixels, worth `overheadPixels` pixels: neighbours are joined
// into one rectangle whenever copying the pixels between them is cheaper than that, so a
// region of many thin bands goes out in a few pieces. The result covers the whole area and
// may cover more.
std::vector<TRect> PresentRects(const TRegion& area, const TRect& bounds, int overheadPixels);
