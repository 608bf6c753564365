#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <utility>
#include <vector>

#include "transition/effects/RegionBuilders.h"
#include "transition/effects/Style.h"

TRegion CreateTriangleRgn(int x1, int y1, int x2, int y2, int x3, int y3) {
    const std::int64_t twiceArea =
        std::int64_t{x2 - x1} * (y3 - y1) - std::int64_t{x3 - x1} * (y2 - y1);
    if (twiceArea == 0) return TRegion();
    const TPoint corners[] = {{x1, y1}, {x2, y2}, {x3, y3}};
    return TRegion::Polygon(corners);
}

namespace {

struct Triangle {
    int x1, y1, x2, y2, x3, y3;
};

// The union of the triangles, joined pairwise so that the hundred tiles of style 117 cost
// log2(100) passes over the region rather than a hundred.
TRegion Unite(std::span<const Triangle> triangles) {
    std::vector<TRegion> parts;
    parts.reserve(triangles.size());
    for (const Triangle& t : triangles)
        parts.push_back(CreateTriangleRgn(t.x1, t.y1, t.x2, t.y2, t.x3, t.y3));
    for (std::size_t gap = 1; gap < parts.size(); gap *= 2)
        for (std::size_t k = 0; k + gap < parts.size(); k += 2 * gap)
            parts[k].Combine(parts[k + gap], TRegionOp::Or);
    return parts.empty() ? TRegion() : std::move(parts.front());
}

TRegion Unite(std::initializer_list<Triangle> triangles) {
    return Unite(std::span<const Triangle>(triangles.begin(), triangles.size()));
}

// Style 117: each of the 10 x 10 cells fills from its top-left corner.
TRegion TriangleTiles(const StyleFrame& f) {
    const int X5 = f.X / 5;
    const int Y5 = MulDiv(X5, f.H, f.W);
    std::vector<Triangle> tiles;
    tiles.reserve(100);
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) {
            const int gx = (j * f.W) / 10, gy = (i * f.H) / 10;
            tiles.push_back({gx, gy, gx + X5, gy, gx, gy + Y5});
        }
    return Unite(tiles);
}

// Shrinks onto the centre; the picture outside the box shows the new picture.
TRegion EllipseIn(const StyleFrame& f) {
    TRegion r = TRegion::Rect(0, 0, f.W, f.H);
    r.Combine(TRegion::RoundRect(f.X - f.hw(), f.Y - f.hh(), (3 * f.W) / 2 - f.X,
                                 (3 * f.H) / 2 - f.Y, (9 * (f.W - f.X)) / 5, (9 * (f.H - f.Y)) / 5),
              TRegionOp::Xor);
    return r;
}

struct Row {
    int style;
    void (*apply)(StyleFrame&);
};

// clang-format off
const Row kRows[] = {
    // curves: one rounded rectangle (l, t, r, b, ew, eh)
    {58, [](StyleFrame& f) { f.R = TRegion::RoundRect(-2 * f.W, -5, 2 * f.X, f.H + 5, 2 * f.W, 2 * f.W); }},
    {59, [](StyleFrame& f) { f.R = TRegion::RoundRect(f.W - 2 * f.X, -5, 3 * f.W, f.H + 5, 2 * f.W, 2 * f.W); }},
    {69, [](StyleFrame& f) { f.R = TRegion::RoundRect(-5, -2 * f.H, f.W + 5, 2 * f.Y, 2 * f.H, 2 * f.H); }},
    {70, [](StyleFrame& f) { f.R = TRegion::RoundRect(-5, f.H - 2 * f.Y, f.W + 5, 3 * f.H, 2 * f.H, 2 * f.H); }},
    {80, [](StyleFrame& f) { f.R = TRegion::RoundRect(-2 * f.W, -2 * f.H, 2 * f.X, 2 * f.Y, 2 * f.W, 2 * f.H); }},
    {81, [](StyleFrame& f) { f.R = TRegion::RoundRect(f.W - 2 * f.X, -2 * f.H, 3 * f.W, 2 * f.Y, 2 * f.W, 2 * f.H); }},
    {82, [](StyleFrame& f) { f.R = TRegion::RoundRect(-2 * f.W, f.H - 2 * f.Y, 2 * f.X, 3 * f.H, 2 * f.W, 2 * f.H); }},
    {83, [](StyleFrame& f) { f.R = TRegion::RoundRect(f.W - 2 * f.X, f.H - 2 * f.Y, 3 * f.W, 3 * f.H, 2 * f.H, 2 * f.H); }},
    {84, [](StyleFrame& f) { f.R = TRegion::RoundRect(f.hw() - f.X, f.hh() - f.Y, f.hw() + f.X, f.hh() + f.Y,
                                                      (9 * f.X) / 5, (9 * f.Y) / 5); }},
    {85, [](StyleFrame& f) { f.R = EllipseIn(f); }},

    // triangles (x1, y1, x2, y2, x3, y3), united
    {110, [](StyleFrame& f) { f.R = Unite({{0, 0, 2 * f.X, 0, 0, 2 * f.Y}}); }},
    {111, [](StyleFrame& f) { f.R = Unite({{f.W, 0, f.W - 2 * f.X, 0, f.W, 2 * f.Y}}); }},
    {112, [](StyleFrame& f) { f.R = Unite({{0, f.H, 2 * f.X, f.H, 0, f.H - 2 * f.Y}}); }},
    {113, [](StyleFrame& f) { f.R = Unite({{f.W, f.H, f.W - 2 * f.X, f.H, f.W, f.H - 2 * f.Y}}); }},
    {114, [](StyleFrame& f) { f.R = Unite({{0, f.H, 0, 0, f.X, f.H},
                                           {f.W, f.H, f.W, 0, f.W - f.X, 0}}); }},
    {115, [](StyleFrame& f) { f.R = Unite({{f.W, 0, 0, 0, f.W, f.Y},
                                           {f.W, f.H, 0, f.H, 0, f.H - f.Y}}); }},
    {116, [](StyleFrame& f) {
        const int hw = f.hw(), hh = f.hh();
        f.R = Unite({{hw, hh, 0, f.H, 0, f.H - f.Y},
                     {0, 0, f.X, 0, hw, hh},
                     {f.W - f.X, f.H, hw, hh, f.W, f.H},
                     {hw, hh, f.W, 0, f.W, f.Y}}); }},
    {117, [](StyleFrame& f) { f.R = TriangleTiles(f); }},
};
// clang-format on

}  // namespace

void AddShapeRegionStyles(StyleTable& table) {
    for (const Row& row : kRows) table[row.style] = {Mechanism::Region, row.apply};
}
