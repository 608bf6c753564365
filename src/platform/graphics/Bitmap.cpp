/*
 * Manages the pixel memory of a 24-bit bitmap: sizing it, copying it and handing it to the scaled
 * copy for drawing. Each bitmap owns a canvas that refers back to it, and the canvas's brush
 * supplies the colour of areas gained by resizing.
 */
#include "platform/graphics/Bitmap.h"

#include <algorithm>
#include <cstring>

#include "platform/graphics/Canvas.h"

namespace {
// Rows start on 4-byte boundaries, as in a device-independent bitmap.
std::ptrdiff_t StrideFor(int width) { return (std::ptrdiff_t{width} * 3 + 3) & ~std::ptrdiff_t{3}; }
}  // namespace

TBitmap::TBitmap() : canvas_(std::make_unique<TCanvas>(*this)) {}

// Delegates first, because SetSize reads the brush of a canvas that must exist by then.
TBitmap::TBitmap(int width, int height) : TBitmap() { SetSize(width, height); }

TBitmap::~TBitmap() = default;

void TBitmap::SetSize(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == width_ && height == height_) return;
    // A width of 5 takes 15 bytes of pixels and a stride of 16.
    const std::ptrdiff_t stride = StrideFor(width);
    decltype(pixels_) pixels(static_cast<std::size_t>(stride * height));

    const TColor fill = ColorToRGB(canvas_->Brush.Color);
    const std::uint8_t bgr[3] = {static_cast<std::uint8_t>(fill >> 16),
                                 static_cast<std::uint8_t>(fill >> 8),
                                 static_cast<std::uint8_t>(fill)};
    // One row of the brush colour, padding zero, copied into every row: a single pass
    // over memory that is new.
    std::vector<std::uint8_t> filled(static_cast<std::size_t>(stride), 0);
    for (int x = 0; x < width; ++x) std::memcpy(filled.data() + 3 * x, bgr, 3);
    const int keepW = std::min(width, width_);
    const int keepH = std::min(height, height_);
    // Rows of no width hold nothing, and no store is made for them.
    for (int y = 0; y < height && stride > 0; ++y) {
        std::uint8_t* row = pixels.data() + y * stride;
        // The kept part ends at the last old pixel, so old padding is not carried into the new
        // row, where those bytes may be pixels.
        const std::size_t kept = y < keepH ? static_cast<std::size_t>(keepW) * 3 : 0;
        if (kept > 0) std::memcpy(row, ScanLine(y), kept);
        std::memcpy(row + kept, filled.data() + kept, static_cast<std::size_t>(stride) - kept);
    }
    // The members change last: until here ScanLine must find the old rows by the old stride.
    width_ = width;
    height_ = height;
    stride_ = stride;
    pixels_ = std::move(pixels);
}

void TBitmap::Reshape(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    stride_ = StrideFor(width_);
    pixels_.resize(static_cast<std::size_t>(stride_ * height_));
}

// The canvas stays as it is: its brush, pen, font and clip region are not taken from `other`, so a
// clone starts with default ones.
void TBitmap::Assign(const TBitmap& other) {
    if (&other == this) return;
    width_ = other.width_;
    height_ = other.height_;
    stride_ = other.stride_;
    pixels_ = other.pixels_;
}

void TBitmap::Draw(TCanvas& canvas, const TRect& dest) const {
    StretchBlt(canvas.Target(), dest.Left, dest.Top, dest.Width(), dest.Height(), *this, 0, 0,
               width_, height_, canvas.ClipRegion());
}

std::unique_ptr<TGraphic> TBitmap::Clone() const {
    auto copy = std::make_unique<TBitmap>();
    copy->Assign(*this);
    return copy;
}
