/*
 * Draws test pictures by arithmetic and compares bitmaps channel by channel. The photo-like
 * picture first takes its parameters from one seeded generator: corner colours, blobs, blocks and
 * two lattices of noise. A loop over the pixels then layers them, while a second, simpler
 * generator adds a little noise to each pixel. Both sequences depend on their order, so an added
 * or moved draw changes the picture of a seed. Pixels lie in a row as blue, green and red bytes,
 * whereas a TColor holds red in its lowest byte.
 */
#include "support/TestPictures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

struct Rgb {
    double r = 0, g = 0, b = 0;
};

Rgb Mix(const Rgb& a, const Rgb& b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// The slope is zero at both ends, so neighbouring noise cells and the rims of blobs join without a
// crease: 0.25 gives about 0.16, 0.5 stays 0.5.
double SmoothStep(double t) {
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// mt19937's raw output is fixed by the standard; the library's distributions are not.
class Dice {
  public:
    explicit Dice(unsigned seed) : engine_(seed) {}
    // The engine yields 32-bit values and the divisor is 2^32, so the result is at least 0 and
    // below 1.
    double Unit() { return engine_() / 4294967296.0; }
    double Between(double low, double high) { return low + (high - low) * Unit(); }
    // Braces evaluate their elements from left to right, which fixes which draw goes to which
    // channel; arguments of a function call would have no such order.
    Rgb Colour() { return {Between(20, 235), Between(20, 235), Between(20, 235)}; }

  private:
    std::mt19937 engine_;
};

struct Blob {
    double cx, cy, radius;
    Rgb colour;
};

struct Block {
    double left, top, right, bottom;
    Rgb colour;
    double shade;  // brightness change from top to bottom
};

// Lattice noise, interpolated smoothly between random values at `cell` pixel spacing.
class Grain {
  public:
    // At reads one lattice point beyond the cell of a pixel, hence the 2 extra: 9 pixels at cell 4
    // give 4 columns, and x = 8 lies in cell 2 and reads columns 2 and 3.
    Grain(int width, int height, int cell, Dice& dice)
        : cell_(cell), columns_(width / cell + 2), rows_(height / cell + 2) {
        values_.resize(static_cast<std::size_t>(columns_) * rows_);
        for (double& v : values_) v = dice.Between(-1, 1);
    }
    double At(int x, int y) const {
        const int cx = x / cell_;
        const int cy = y / cell_;
        // Half a pixel is added to sample at the pixel's centre: with cell 4 the positions before
        // smoothing are 0.125, 0.375, 0.625 and 0.875.
        const double tx = SmoothStep((x % cell_ + 0.5) / cell_);
        const double ty = SmoothStep((y % cell_ + 0.5) / cell_);
        const double top = Lerp(Value(cx, cy), Value(cx + 1, cy), tx);
        const double bottom = Lerp(Value(cx, cy + 1), Value(cx + 1, cy + 1), tx);
        return Lerp(top, bottom, ty);
    }

  private:
    static double Lerp(double a, double b, double t) { return a + (b - a) * t; }
    double Value(int cx, int cy) const { return values_[cy * columns_ + cx]; }
    int cell_, columns_, rows_;
    std::vector<double> values_;
};

// Clamping comes before rounding, so the largest value is 255.5, which truncates to 255 and cannot
// wrap.
std::uint8_t ToByte(double v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0) + 0.5); }

}  // namespace

std::unique_ptr<TBitmap> MakePhotoLike(int width, int height, unsigned seed) {
    Dice dice(seed);
    const Rgb corners[4] = {dice.Colour(), dice.Colour(), dice.Colour(), dice.Colour()};
    const double size = std::max(width, height);

    std::vector<Blob> blobs(7);
    for (Blob& b : blobs)
        b = {dice.Between(0, width), dice.Between(0, height), dice.Between(0.08, 0.3) * size,
             dice.Colour()};
    std::vector<Block> blocks(4);
    for (Block& b : blocks) {
        const double left = dice.Between(0, width * 0.8), top = dice.Between(0, height * 0.8);
        b = {left,
             top,
             left + dice.Between(0.05, 0.3) * width,
             top + dice.Between(0.05, 0.3) * height,
             dice.Colour(),
             dice.Between(-40, 40)};
    }
    // An 800-pixel side gives cells of 20 pixels; below 200 pixels the minimum of 4 applies. The
    // coarse lattice must be drawn before the fine one, as both take from the same dice.
    const Grain coarse(width, height, std::max(4, static_cast<int>(size / 40)), dice);
    const Grain fine(width, height, 3, dice);
    // Unsigned arithmetic wraps modulo 2^32 here and in the step per pixel, so the sequence is
    // well defined for any seed.
    std::uint32_t noise = seed * 2654435761u + 1;

    auto bitmap = std::make_unique<TBitmap>(width, height);
    for (int y = 0; y < height; ++y) {
        // A picture one pixel high or wide would divide 0 by 0; it takes the first corner's side
        // instead.
        const double v = height > 1 ? double(y) / (height - 1) : 0;
        const Rgb left = Mix(corners[0], corners[2], v), right = Mix(corners[1], corners[3], v);
        std::uint8_t* row = bitmap->ScanLine(y);
        for (int x = 0; x < width; ++x) {
            Rgb c = Mix(left, right, width > 1 ? double(x) / (width - 1) : 0);
            for (const Blob& b : blobs) {
                const double d = std::hypot(x - b.cx, y - b.cy) / b.radius;
                // The blend weight is 0.8 at the centre of a blob and falls to 0 at its radius.
                // Later blobs cover earlier ones.
                if (d < 1) c = Mix(c, b.colour, 0.8 * SmoothStep(1 - d));
            }
            for (const Block& b : blocks) {
                if (x < b.left || x >= b.right || y < b.top || y >= b.bottom) continue;
                // The test above lets through only rows between top and bottom, so the divisor is
                // positive. The shade is 0 at the top edge and nears b.shade at the bottom.
                const double shade = b.shade * (y - b.top) / (b.bottom - b.top);
                c = {b.colour.r + shade, b.colour.g + shade, b.colour.b + shade};
            }
            // The state runs on from pixel to pixel, row after row, so the visiting order is part
            // of the picture. The top byte modulo 9, less 4, gives whole steps from -4 to 4, and
            // the three layers together stay within 30 of the base colour.
            noise = noise * 1664525u + 1013904223u;
            const double texture =
                14 * coarse.At(x, y) + 12 * fine.At(x, y) + ((noise >> 24) % 9) - 4.0;
            row[3 * x + 0] = ToByte(c.b + texture);
            row[3 * x + 1] = ToByte(c.g + texture);
            row[3 * x + 2] = ToByte(c.r + texture);
        }
    }
    return bitmap;
}

std::unique_ptr<TBitmap> MakeSolid(int width, int height, TColor color) {
    auto bitmap = std::make_unique<TBitmap>(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) SetBitmapPixel(*bitmap, x, y, color);
    return bitmap;
}

std::unique_ptr<TBitmap> MakeGradient(int width, int height) {
    auto bitmap = std::make_unique<TBitmap>(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Integer division rounds down: at width 30, x = 1 gives 255 / 29 = 8 and x = 29 gives
            // 255. At width 256 red equals x.
            const TColor red = width > 1 ? 255u * x / (width - 1) : 0;
            const TColor green = height > 1 ? 255u * y / (height - 1) : 0;
            SetBitmapPixel(*bitmap, x, y, 0x800000 | green << 8 | red);
        }
    return bitmap;
}

TColor BitmapPixel(const TBitmap& bitmap, int x, int y) {
    const std::uint8_t* p = bitmap.ScanLine(y) + 3 * x;
    return TColor{p[0]} << 16 | TColor{p[1]} << 8 | p[2];
}

void SetBitmapPixel(TBitmap& bitmap, int x, int y, TColor color) {
    std::uint8_t* p = bitmap.ScanLine(y) + 3 * x;
    p[0] = static_cast<std::uint8_t>(color >> 16);
    p[1] = static_cast<std::uint8_t>(color >> 8);
    p[2] = static_cast<std::uint8_t>(color);
}

// The loops take their bounds from a alone, so b must be at least as large in both directions.
int MaxChannelDifference(const TBitmap& a, const TBitmap& b) {
    int largest = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int i = 0; i < a.Width() * 3; ++i)
            largest = std::max(largest, std::abs(a.ScanLine(y)[i] - b.ScanLine(y)[i]));
    return largest;
}

double MeanChannelDifference(const TBitmap& a, const TBitmap& b) {
    double sum = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int i = 0; i < a.Width() * 3; ++i)
            sum += std::abs(a.ScanLine(y)[i] - b.ScanLine(y)[i]);
    const double count = 3.0 * a.Width() * a.Height();
    // Bitmaps without pixels count as equal instead of dividing by zero.
    return count > 0 ? sum / count : 0;
}

int JpegFrameMarker(const std::string& jpeg) {
    // Plain char may be signed; without the cast 0xFF could read as -1 and no marker would match.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(jpeg[i]); };
    std::size_t at = 2;  // past the start-of-image marker
    while (at + 4 <= jpeg.size() && byte(at) == 0xFF) {
        const int code = byte(at + 1);
        // C4 (Huffman tables), C8 and CC (arithmetic coding) share the range.
        if (code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC)
            return code;
        // The length counts its own two bytes but not the marker's two: a segment at 2 with length
        // 67 puts the next one at 71. Each step is at least 2, so even a zero length cannot stall
        // the loop.
        at += 2 + (std::size_t{byte(at + 2)} << 8 | byte(at + 3));
    }
    return -1;
}
