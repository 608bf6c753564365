/*
 * Paints the two built-in pictures pixel by pixel, with no drawing library. For each pixel the
 * colour starts as a background and is replaced by each shape that covers it, so the order of the
 * tests decides what lies on top. Lines are drawn by comparing the pixel's distance to a segment
 * with a stroke, and nearly all measures are fractions of the picture size, so the design scales
 * with it.
 */
#include <algorithm>
#include <cmath>

#include "Render.h"

namespace {

struct Point {
    double x, y;
};

// Projects p onto the line and clamps t to the segment, so beyond an end the distance is to that
// end: from (13, 4) to the segment (0, 0)-(10, 0), t goes from 1.3 to 1 and the result is 5. The
// ends must differ, or the division is by zero.
double DistanceToSegment(Point p, Point a, Point b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double t =
        std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Has no bounds check: x and y must lie inside the bitmap, as the loops below ensure.
void Put(TBitmap& b, int x, int y, std::uint32_t rgb) {
    std::uint8_t* p = b.ScanLine(y) + 3 * x;
    p[0] = static_cast<std::uint8_t>(rgb);
    p[1] = static_cast<std::uint8_t>(rgb >> 8);
    p[2] = static_cast<std::uint8_t>(rgb >> 16);
}

// Clamps before converting, since a double outside the target's range has no defined conversion:
// (255, 300, -5) becomes 0xFFFF00.
std::uint32_t Rgb(double r, double g, double b) {
    const auto c = [](double v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0, 255.0)); };
    return c(r) << 16 | c(g) << 8 | c(b);
}

}  // namespace

std::unique_ptr<TBitmap> SampleOldPicture(int width, int height) {
    auto b = std::make_unique<TBitmap>(width, height);
    const double w = width, h = height;
    // The stroke is the reach to either side of a line, so 160x120 gives 7.2 and a line about 14
    // pixels thick. The minimum keeps lines visible in tiny pictures.
    const double stroke = std::max(1.5, std::min(w, h) * 0.06);
    // The minimum also keeps the % below from dividing by zero when the width is under 10.
    const int pitch = std::max(6, width / 10);
    const Point apex{w * 0.5, h * 0.12}, left{w * 0.22, h * 0.88}, right{w * 0.78, h * 0.88};
    const Point barLeft{w * 0.34, h * 0.6}, barRight{w * 0.66, h * 0.6};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Distances are measured from the pixel's centre.
            const Point p{x + 0.5, y + 0.5};
            const bool letter = DistanceToSegment(p, apex, left) < stroke ||
                                DistanceToSegment(p, apex, right) < stroke ||
                                DistanceToSegment(p, barLeft, barRight) < stroke * 0.8;
            const bool grid = x % pitch == 0 || y % pitch == 0;
            std::uint32_t rgb = Rgb(20, 30, 70 + 50.0 * y / h);
            if (grid) rgb = Rgb(50, 80, 150);
            if (letter) rgb = Rgb(170, 200, 255);
            Put(*b, x, y, rgb);
        }
    return b;
}

std::unique_ptr<TBitmap> SampleNewPicture(int width, int height) {
    auto b = std::make_unique<TBitmap>(width, height);
    const double w = width, h = height;
    const double band = std::max(4.0, w / 8);
    const double stroke = std::max(1.5, std::min(w, h) * 0.05);
    // An arrow pointing right, and a dark dot in the top-left corner: turned or mirrored
    // parts show at once.
    const Point tail{w * 0.2, h * 0.5}, tip{w * 0.75, h * 0.5};
    const Point wingUp{w * 0.55, h * 0.28}, wingDown{w * 0.55, h * 0.72};
    const Point dot{w * 0.1, h * 0.14};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Point p{x + 0.5, y + 0.5};
            const double along = (x / w + y / h) / 2;  // 0 top-left .. 1 bottom-right
            // x + y is constant along a diagonal, which makes the stripes slant. At width 160 the
            // band is 20, and sums with a remainder of 0 to 6 are striped.
            const bool stripe = std::fmod(x + y, band) < band / 3;
            std::uint32_t rgb = Rgb(255, 230 - 120 * along, 60 - 40 * along);
            if (stripe) rgb = Rgb(240, 150 - 80 * along, 20);
            const bool arrow = DistanceToSegment(p, tail, tip) < stroke ||
                               DistanceToSegment(p, wingUp, tip) < stroke ||
                               DistanceToSegment(p, wingDown, tip) < stroke;
            if (arrow) rgb = Rgb(255, 255, 255);
            // Tested last, so the dot covers stripes and arrow alike.
            if (std::hypot(p.x - dot.x, p.y - dot.y) < std::min(w, h) * 0.08)
                rgb = Rgb(120, 20, 20);
            Put(*b, x, y, rgb);
        }
    return b;
}
