#include "platform/backends/x11/X11Image.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <optional>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/PixelLayout.h"
#include "platform/system/Errors.h"

TErrorTrap::TErrorTrap(Display* display) : display_(display), previous_(XSetErrorHandler(&Record)) {
    active_ = this;
}

TErrorTrap::~TErrorTrap() {
    XSync(display_, False);
    XSetErrorHandler(previous_);
    active_ = nullptr;
}

bool TErrorTrap::Failed() {
    XSync(display_, False);
    return error_ != 0;
}

int TErrorTrap::Record(Display* display, XErrorEvent* e) {
    if (active_ && display == active_->display_) {
        if (!active_->error_) active_->error_ = e->error_code;
        return 0;
    }
    return active_ && active_->previous_ ? active_->previous_(display, e) : 0;
}

namespace {

struct TXImageRelease {
    void operator()(XImage* image) const {
        image->data = nullptr;  // the pixels belong to a vector of ours
        XDestroyImage(image);
    }
};

// The 32-bit layout of an image with 8-bit colour masks in our byte order, if it has one.
std::optional<TPixelLayout> WordLayout(const XImage& image, const Visual& visual) {
    const int host = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    if (image.bits_per_pixel != 32 || image.byte_order != host) return std::nullopt;
    TPixelLayout layout{.BytesPerPixel = 4};
    for (auto [mask, shift] : {std::pair{visual.red_mask, &layout.RedShift},
                               std::pair{visual.green_mask, &layout.GreenShift},
                               std::pair{visual.blue_mask, &layout.BlueShift}}) {
        const int s = std::countr_zero(mask);
        if (mask != 0xFFul << s) return std::nullopt;
        *shift = s;
    }
    return layout;
}

// Any other true-colour image, pixel by pixel.
void PutPixels(XImage& image, const Visual& visual, const TBitmap& bitmap, TPoint from) {
    const auto channel = [](unsigned value, unsigned long mask) {
        const int bits = std::popcount(mask);
        const unsigned long scaled = bits >= 8 ? value << (bits - 8) : value >> (8 - bits);
        return scaled << std::countr_zero(mask);
    };
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* p = bitmap.ScanLine(from.Y + y) + 3 * from.X;
        for (int x = 0; x < image.width; ++x, p += 3)
            XPutPixel(&image, x, y,
                      channel(p[2], visual.red_mask) | channel(p[1], visual.green_mask) |
                          channel(p[0], visual.blue_mask));
    }
}

}  // namespace

void PutBitmapArea(Display* display, Window window, const XWindowAttributes& a,
                   const TBitmap& bitmap, TRect area, TPoint at) {
    // Cut to the bitmap, then to the window at `at`.
    area.Left = std::max(area.Left, 0);
    area.Top = std::max(area.Top, 0);
    area.Right = std::min({area.Right, bitmap.Width(), area.Left + a.width - at.X});
    area.Bottom = std::min({area.Bottom, bitmap.Height(), area.Top + a.height - at.Y});
    const int width = area.Width();
    const int height = area.Height();
    if (width <= 0 || height <= 0) return;
    Visual& visual = *a.visual;
    if (visual.c_class != TrueColor && visual.c_class != DirectColor)
        throw Exception("The window has no true-colour visual");
    std::unique_ptr<XImage, TXImageRelease> image(
        XCreateImage(display, &visual, a.depth, ZPixmap, 0, nullptr, width, height, 32, 0));
    if (!image) throw Exception("Cannot make an image for the window");
    std::vector<char> pixels(static_cast<std::size_t>(image->bytes_per_line) * height);
    image->data = pixels.data();
    if (const auto layout = WordLayout(*image, visual))
        CopyPixels(bitmap, area, reinterpret_cast<std::uint8_t*>(image->data),
                   image->bytes_per_line, *layout);
    else
        PutPixels(*image, visual, bitmap, {area.Left, area.Top});
    const GC gc = XCreateGC(display, window, 0, nullptr);
    XPutImage(display, window, gc, image.get(), 0, 0, at.X, at.Y, width, height);
    XFreeGC(display, gc);
}
