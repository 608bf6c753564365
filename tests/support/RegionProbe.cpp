/*
 * Obtains the region a transition style produces for one frame and checks regions pixel by pixel
 * against a model. MatchesPixels demands an exact match with a function of pixel coordinates,
 * while MatchesShape takes an ideal outline and leaves the pixels near it undecided. The shape
 * makers return functions of real coordinates, which Either and Outside combine.
 */
#include "support/RegionProbe.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/Bitmap.h"
#include "transition/effects/Style.h"

std::optional<TRegion> StyleRegion(int style, int W, int H, int P, int Step) {
    // P is a percentage of the longer side, and the other side follows in proportion. 60x40 at P
    // 50 gives X 30 and Y 20; 40x60 gives X 20 and Y 30. Both sides must be nonzero.
    const bool landscape = W >= H;
    const int X = landscape ? MulDiv(W, P, 100) : MulDiv(MulDiv(H, P, 100), W, H);
    const int Y = landscape ? MulDiv(X, H, W) : MulDiv(H, P, 100);
    const int L = MulDiv(landscape ? W : H, Step, 90);
    TBitmap screen, picture;
    StyleFrame f{.W = W,
                 .H = H,
                 .X = X,
                 .Y = Y,
                 .L = L,
                 .P = P,
                 .Step = Step,
                 .D = {0, 0, W, H},
                 .S = {0, 0, W, H},
                 .R = std::nullopt,
                 .Screen = screen,
                 .New = picture,
                 .InvalidatePicRect = [](const TRect&) {}};
    // `style` must be a valid index, as it is used before any check. Other mechanisms are turned
    // away before apply runs, because the two bitmaps were given no size and just f.R is handed
    // back.
    const StyleEntry& entry = Styles()[style];
    if (entry.mechanism != Mechanism::Region || !entry.apply) {
        ADD_FAILURE() << "style " << style << " is no region style";
        return std::nullopt;
    }
    entry.apply(f);
    return std::move(f.R);
}

// Bands include their top row but not their bottom one. The result is empty when no band covers y.
std::vector<TRegion::Span> RowSpans(const TRegion& region, int y) {
    std::vector<TRegion::Span> row;
    region.ForEachBand([&](int top, int bottom, std::span<const TRegion::Span> spans) {
        if (top <= y && y < bottom) row.assign(spans.begin(), spans.end());
    });
    return row;
}

namespace {

testing::AssertionResult Report(int wrong, int firstX, int firstY, bool firstIn) {
    if (wrong == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << wrong << " pixels differ from the model, first (" << firstX << ", " << firstY
           << ") which the region " << (firstIn ? "holds" : "lacks");
}

}  // namespace

testing::AssertionResult MatchesPixels(const TRegion& region, int W, int H,
                                       const std::function<bool(int, int)>& model) {
    int wrong = 0, firstX = 0, firstY = 0;
    bool firstIn = false;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const bool in = region.Contains(x, y);
            if (in == model(x, y)) continue;
            // The first mismatch in row order is kept for the message; later ones are just
            // counted.
            if (wrong++ == 0) firstX = x, firstY = y, firstIn = in;
        }
    return Report(wrong, firstX, firstY, firstIn);
}

testing::AssertionResult MatchesShape(const TRegion& region, int W, int H, const Shape& shape) {
    // The shape at every pixel centre of the picture and a one-pixel frame around it.
    const int stride = W + 2;
    // Coordinates are shifted by one, so that -1 lands at index 0 and border pixels have all eight
    // neighbours.
    std::vector<char> inside(static_cast<std::size_t>(stride) * (H + 2));
    for (int y = -1; y <= H; ++y)
        for (int x = -1; x <= W; ++x)
            inside[static_cast<std::size_t>((y + 1) * stride + x + 1)] = shape(x + 0.5, y + 0.5);

    int wrong = 0, firstX = 0, firstY = 0;
    bool firstIn = false;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // Because of that shift, offsets 0 to 2 cover the pixel and its neighbours. A count of
            // 9 means well inside and 0 well outside. A shape too thin to hold a 3x3 block of
            // centres is checked on its outside alone.
            int insideCount = 0;
            for (int dy = 0; dy <= 2; ++dy)
                for (int dx = 0; dx <= 2; ++dx)
                    insideCount += inside[static_cast<std::size_t>((y + dy) * stride + x + dx)];
            if (insideCount != 0 && insideCount != 9) continue;  // on the outline
            const bool in = region.Contains(x, y);
            if (in == (insideCount == 9)) continue;
            if (wrong++ == 0) firstX = x, firstY = y, firstIn = in;
        }
    return Report(wrong, firstX, firstY, firstIn);
}

Shape TriangleShape(double x1, double y1, double x2, double y2, double x3, double y3) {
    return [=](double x, double y) {
        const auto side = [&](double ax, double ay, double bx, double by) {
            return (bx - ax) * (y - ay) - (by - ay) * (x - ax);
        };
        const double s1 = side(x1, y1, x2, y2), s2 = side(x2, y2, x3, y3),
                     s3 = side(x3, y3, x1, y1);
        // Equal signs mean the point is on the same side of all three edges, whichever way round
        // the corners are given. For (0, 0), (4, 0), (0, 4) the point (1, 1) gives 4, 8 and 4. A
        // point on an edge gives 0 and counts as outside.
        return (s1 > 0 && s2 > 0 && s3 > 0) || (s1 < 0 && s2 < 0 && s3 < 0);
    };
}

Shape RoundRectShape(double l, double t, double r, double b, double ew, double eh) {
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    ew = std::min(std::abs(ew), r - l);
    eh = std::min(std::abs(eh), b - t);
    // Corners under 2 wide or high count as square, which also keeps the divisions by rx and ry
    // away from zero.
    const bool square = ew < 2 || eh < 2;
    return [=](double x, double y) {
        if (x < l || x >= r || y < t || y >= b) return false;
        if (square) return true;
        // In a box from 0 to 10 with ew and eh 4, the point (0.5, 0.5) is measured from (2, 2): u
        // and v are -0.75, their squares add up to 1.125, and it is outside. At (0.5, 5) v is 0,
        // so it is inside.
        const double rx = ew / 2, ry = eh / 2;
        // The centre of the nearest corner's ellipse; points between the corners are inside.
        const double cx = x < l + rx ? l + rx : (x > r - rx ? r - rx : x);
        const double cy = y < t + ry ? t + ry : (y > b - ry ? b - ry : y);
        const double u = (x - cx) / rx, v = (y - cy) / ry;
        return u * u + v * v <= 1;
    };
}

Shape Either(Shape a, Shape b) {
    // Both shapes are captured by copy, so the result can outlive its arguments and be nested
    // further.
    return [=](double x, double y) { return a(x, y) || b(x, y); };
}

Shape Outside(Shape a) {
    return [=](double x, double y) { return !a(x, y); };
}
