#pragma once
#include <optional>
#include <span>

#include "platform/graphics/Region.h"

// The shapes and random patterns the region styles reveal the new picture through.
// A builder answers std::nullopt ("no region") only when it added no rectangle at all;
// rectangles of zero size still count, and then the answer is an empty region.

// The filled triangle under the non-zero winding rule; collinear points give an empty region.
TRegion CreateTriangleRgn(int x1, int y1, int x2, int y2, int x3, int y3);

struct Triangle {
    int x1, y1, x2, y2, x3, y3;
};

// The union of the triangles, the same set as uniting their CreateTriangleRgn one by one.
TRegion UniteTriangles(std::span<const Triangle> triangles);

// Interlaced 5-pixel bars on a pitch of 10. Modes (row pass / column pass): 0 none,
// 1 both sets from the right (bottom), 2 both from the left (top), 3 the two sets from
// opposite edges at once, 4 first set from the left (top) then the second from the right
// (bottom), 5 the reverse of 4.
std::optional<TRegion> CreateBarsRgn(int HX, int VY, int W, int H, int Snap, int HMode, int VMode);

// Strips 5 pixels apart whose ends jitter at random. Modes: 0 none, 1 from the right
// (bottom), 2 from the left (top), 3 out from the centre line, 4 in from both edges.
std::optional<TRegion> CreateRaggedRgn(int A, int B, int W, int H, int HMode, int VMode);

// A solid edge with square blocks scattered ahead of it. Modes: 0 none, 1 from the right
// (bottom), any other from the left (top).
std::optional<TRegion> CreateScatterRgn(int A, int B, int W, int H, int HMode, int VMode);

// Squares twice the cell size around the grid points, each chosen with probability P/100.
std::optional<TRegion> CreateDissolveRgn(int W, int H, int P);
