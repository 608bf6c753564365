#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "platform/graphics/FrameScratch.h"
#include "transition/effects/RegionBuilders.h"
#include "transition/effects/Style.h"

namespace {

std::int64_t TwiceSignedArea(const TPoint& a, const TPoint& b, const TPoint& c) {
    return std::int64_t{b.X - a.X} * (c.Y - a.Y) - std::int64_t{c.X - a.X} * (b.Y - a.Y);
}

}  // namespace

TRegion CreateTriangleRgn(int x1, int y1, int x2, int y2, int x3, int y3) {
    const TPoint corners[] = {{x1, y1}, {x2, y2}, {x3, y3}};
    if (TwiceSignedArea(corners[0], corners[1], corners[2]) == 0) return TRegion();
    return TRegion::Polygon(corners);
}

// One winding-rule polygon rather than a region per triangle and a union per pair: every
// triangle is walked the same way round, so that where two overlap the winding adds up
// instead of cancelling, and consecutive triangles are joined by bridges that the path
// walks out and back again, so that they enclose nothing.
TRegion UniteTriangles(std::span<const Triangle> triangles) {
    std::vector<TPoint> path, bridgesBack;
    path.reserve(5 * triangles.size());
    bridgesBack.reserve(triangles.size());
    for (const Triangle& t : triangles) {
        const TPoint a{t.x1, t.y1}, b{t.x2, t.y2}, c{t.x3, t.y3};
        const std::int64_t area = TwiceSignedArea(a, b, c);
        if (area == 0) continue;
        path.insert(path.end(), {a, area > 0 ? b : c, area > 0 ? c : b, a});
        bridgesBack.push_back(a);
    }
    if (path.empty()) return TRegion();
    bridgesBack.pop_back();  // the path closes from its end
    path.insert(path.end(), bridgesBack.rbegin(), bridgesBack.rend());
    return TRegion::Polygon(path);
}

namespace {

TRegion Unite(std::initializer_list<Triangle> triangles) {
    return UniteTriangles(std::span<const Triangle>(triangles.begin(), triangles.size()));
}

// Style 117: each of the 10 x 10 cells fills from its top-left corner. The hundred tiles are
// one triangle moved by whole pixels, so it is rasterised once and its copies are united in
// one sweep.
TRegion TriangleTiles(const StyleFrame& f) {
    const int X5 = f.X / 5;
    const int Y5 = MulDiv(X5, f.H, f.W);
    const TRegion tile = CreateTriangleRgn(0, 0, X5, 0, 0, Y5);
    std::vector<TRect>& rects = FrameScratch().TileRects;
    rects.clear();
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) {
            const int gx = (j * f.W) / 10, gy = (i * f.H) / 10;
            tile.ForEachBand([&](int top, int bottom, std::span<const TRegion::Span> spans) {
                for (const TRegion::Span& s : spans)
                    rects.push_back({s.Left + gx, top + gy, s.Right + gx, bottom + gy});
            });
        }
    return TRegion::FromRects(rects);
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
