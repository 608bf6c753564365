#include "platform/backends/sdl/X11PreviewHost.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <optional>
#include <vector>

#include "platform/backends/sdl/PixelLayout.h"
#include "platform/backends/sdl/XConnect.h"
#include "platform/graphics/Bitmap.h"
#include "platform/system/Errors.h"

namespace {

struct TXRelease {
    void operator()(Display* d) const { XCloseDisplay(d); }
    void operator()(XImage* image) const {
        image->data = nullptr;  // the pixels belong to a vector of ours
        XDestroyImage(image);
    }
};

// Xlib reports a failed request to one handler for the whole process, and its default one
// ends the program. While a trap is set (on the main thread, one at a time), errors of our
// connection are recorded instead; those of other connections go on to the handler before.
class TErrorTrap {
  public:
    explicit TErrorTrap(Display* display)
        : display_(display), previous_(XSetErrorHandler(&Record)) {
        active_ = this;
    }
    ~TErrorTrap() {
        XSync(display_, False);
        XSetErrorHandler(previous_);
        active_ = nullptr;
    }
    TErrorTrap(const TErrorTrap&) = delete;
    TErrorTrap& operator=(const TErrorTrap&) = delete;

    // Waits for the server's answers; true when a request failed.
    bool Failed() {
        XSync(display_, False);
        return error_ != 0;
    }

  private:
    static int Record(Display* display, XErrorEvent* e) {
        if (active_ && display == active_->display_) {
            if (!active_->error_) active_->error_ = e->error_code;
            return 0;
        }
        return active_ && active_->previous_ ? active_->previous_(display, e) : 0;
    }

    static inline TErrorTrap* active_ = nullptr;
    Display* display_;
    XErrorHandler previous_;
    int error_ = 0;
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
void PutPixels(XImage& image, const Visual& visual, const TBitmap& bitmap) {
    const auto channel = [](unsigned value, unsigned long mask) {
        const int bits = std::popcount(mask);
        const unsigned long scaled = bits >= 8 ? value << (bits - 8) : value >> (8 - bits);
        return scaled << std::countr_zero(mask);
    };
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* p = bitmap.ScanLine(y);
        for (int x = 0; x < image.width; ++x, p += 3)
            XPutPixel(&image, x, y,
                      channel(p[2], visual.red_mask) | channel(p[1], visual.green_mask) |
                          channel(p[0], visual.blue_mask));
    }
}

class TX11PreviewHost final : public TPreviewHost {
  public:
    TX11PreviewHost(std::unique_ptr<Display, TXRelease> display, Window window)
        : display_(std::move(display)), window_(window) {
        // The window's map, unmap and destroy events are what the waits sleep on.
        TErrorTrap trap(display_.get());
        XSelectInput(display_.get(), window_, StructureNotifyMask);
        gone_ = trap.Failed();
    }

    bool WaitUntilVisible() override {
        for (;;) {
            if (Viewable()) return true;
            if (gone_) return false;
            WaitForEvent();
        }
    }

    void WaitWhileVisible() override {
        while (Viewable()) WaitForEvent();
    }

    TRect WindowRect() override {
        TErrorTrap trap(display_.get());
        const XWindowAttributes a = Attributes();
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(display_.get(), window_, a.root, 0, 0, &x, &y, &child);
        return {x, y, x + a.width, y + a.height};
    }

    void Draw(const TBitmap& bitmap) override {
        TErrorTrap trap(display_.get());
        const XWindowAttributes a = Attributes();
        const int width = std::min(bitmap.Width(), a.width);
        const int height = std::min(bitmap.Height(), a.height);
        if (width <= 0 || height <= 0) return;
        Visual& visual = *a.visual;
        if (visual.c_class != TrueColor && visual.c_class != DirectColor)
            throw Exception("The preview window has no true-colour visual");
        std::unique_ptr<XImage, TXRelease> image(XCreateImage(
            display_.get(), &visual, a.depth, ZPixmap, 0, nullptr, width, height, 32, 0));
        if (!image) throw Exception("Cannot make an image for the preview window");
        std::vector<char> pixels(static_cast<std::size_t>(image->bytes_per_line) * height);
        image->data = pixels.data();
        if (const auto layout = WordLayout(*image, visual))
            CopyPixels(bitmap, {0, 0, width, height}, reinterpret_cast<std::uint8_t*>(image->data),
                       image->bytes_per_line, *layout);
        else
            PutPixels(*image, visual, bitmap);
        const GC gc = XCreateGC(display_.get(), window_, 0, nullptr);
        XPutImage(display_.get(), window_, gc, image.get(), 0, 0, 0, 0, width, height);
        XFreeGC(display_.get(), gc);
        if (trap.Failed()) throw Exception("Cannot draw into the preview window");
    }

  private:
    // Call with a trap set.
    XWindowAttributes Attributes() {
        XWindowAttributes a{};
        if (!XGetWindowAttributes(display_.get(), window_, &a)) {
            gone_ = true;
            throw Exception("The preview window is gone");
        }
        return a;
    }

    bool Viewable() {
        if (gone_) return false;
        TErrorTrap trap(display_.get());
        XWindowAttributes a{};
        if (!XGetWindowAttributes(display_.get(), window_, &a)) gone_ = true;
        return !gone_ && a.map_state == IsViewable;
    }

    // Sleeps until the window is mapped, unmapped, changed or destroyed; the caller looks
    // at it again.
    void WaitForEvent() {
        XEvent e;
        XNextEvent(display_.get(), &e);
    }

    std::unique_ptr<Display, TXRelease> display_;
    Window window_;
    bool gone_ = false;
};

}  // namespace

std::unique_ptr<TPreviewHost> OpenX11PreviewHost(std::uint64_t id) {
    std::unique_ptr<Display, TXRelease> display(OpenXDisplay());
    if (!display) throw Exception("Cannot open the X display");
    return std::make_unique<TX11PreviewHost>(std::move(display), static_cast<Window>(id));
}
