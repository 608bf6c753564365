#pragma once
#include <cstdint>
#include <span>

#include "platform/graphics/Canvas.h"
#include "platform/graphics/Geometry.h"

// What the text bodies share: where a line may draw, and how its coverage meets the canvas.

// The part of a line's box, from (x, y) to (right, bottom), that can change pixels: cut to
// the bitmap and the bounds of the canvas's clip region. Empty when nothing can be drawn.
TRect TextArea(TCanvas& canvas, int x, int y, std::int64_t right, std::int64_t bottom);

// Blends `mask`, one coverage byte per pixel of `area` row by row (255 fully covered), onto
// the canvas in canvas.Font.Color, through the canvas's clip region.
void BlendCoverage(TCanvas& canvas, const TRect& area, std::span<const std::uint8_t> mask);
