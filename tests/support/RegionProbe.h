#pragma once
#include <functional>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "platform/graphics/Region.h"

// The region one region style builds for a frame, with X, Y and L derived from the picture
// size, the progress and the step the way every frame derives them.
std::optional<TRegion> StyleRegion(int style, int W, int H, int P, int Step = 4);

// The spans of row y, left to right.
std::vector<TRegion::Span> RowSpans(const TRegion& region, int y);

// Exact comparison with a model over the pixels of a W x H picture.
testing::AssertionResult MatchesPixels(const TRegion& region, int W, int H,
                                       const std::function<bool(int x, int y)>& model);

// A continuous shape: true where the point (x, y) lies inside.
using Shape = std::function<bool(double x, double y)>;

// Comparison with a shape up to its outline: a pixel whose centre lies at least one pixel
// inside (outside) the shape must be in (out of) the region; the pixels in between may go
// either way, as any rasterisation of the outline is acceptable.
testing::AssertionResult MatchesShape(const TRegion& region, int W, int H, const Shape& shape);

// Model shapes, from their geometric definitions.
Shape TriangleShape(double x1, double y1, double x2, double y2, double x3, double y3);
Shape RoundRectShape(double l, double t, double r, double b, double ew, double eh);
Shape Either(Shape a, Shape b);
Shape Outside(Shape a);
