#include "platform/backends/x11/X11Image.h"

#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <bit>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/system/Errors.h"

TErrorTrap::TErrorTrap(Display* display)
    : outer_(active_), display_(display), previous_(XSetErrorHandler(&Record)) {
    active_ = this;
}

TErrorTrap::~TErrorTrap() {
    XSync(display_, False);
    XSetErrorHandler(previous_);
    active_ = outer_;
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

constexpr int kImageBytes = 4 << 20;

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
    // Opaque where the window has an alpha channel.
    layout.Fill =
        ~static_cast<std::uint32_t>(visual.red_mask | visual.green_mask | visual.blue_mask);
    return layout;
}

}  // namespace

// The image, in shared memory when `shm.shmaddr` is set, else over `plain`.
struct TXImageWriter::Image {
    explicit Image(Display* d) : display(d) {}
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    Display* display;
    XImage* image = nullptr;
    XShmSegmentInfo shm{};
    std::vector<char> plain;

    ~Image() {
        if (shm.shmaddr) XShmDetach(display, &shm);
        if (image) {
            image->data = nullptr;  // the pixels are not Xlib's to free
            XDestroyImage(image);
        }
        if (shm.shmaddr) shmdt(shm.shmaddr);
    }
};

TXImageWriter::TXImageWriter(Display* display, Window window) : display_(display), window_(window) {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(display, window, &a)) throw Exception("Cannot reach the window");
    visual_ = a.visual;
    depth_ = a.depth;
    if (visual_->c_class != TrueColor && visual_->c_class != DirectColor)
        throw Exception("The window has no true-colour visual");
    gc_ = XCreateGC(display, window, 0, nullptr);
    shared_ = XShmQueryExtension(display);
}

TXImageWriter::~TXImageWriter() {
    image_.reset();
    if (gc_) XFreeGC(display_, gc_);
}

void TXImageWriter::MakeImage(int width) {
    image_.reset();
    half_ = 0;
    nextRow_ = 0;
    auto made = std::make_unique<Image>(display_);
    const int rows = 2 * std::max(1, kImageBytes / (8 * width));
    if (shared_) {
        made->image =
            XShmCreateImage(display_, visual_, depth_, ZPixmap, nullptr, &made->shm, width, rows);
        const int id =
            made->image
                ? shmget(IPC_PRIVATE, static_cast<std::size_t>(made->image->bytes_per_line) * rows,
                         IPC_CREAT | 0600)
                : -1;
        void* at = id >= 0 ? shmat(id, nullptr, 0) : reinterpret_cast<void*>(-1);
        bool attached = false;
        if (at != reinterpret_cast<void*>(-1)) {
            made->shm.shmid = id;
            made->shm.shmaddr = made->image->data = static_cast<char*>(at);
            made->shm.readOnly = False;
            // A server on another machine refuses; then the pixels go along the connection.
            TErrorTrap trap(display_);
            XShmAttach(display_, &made->shm);
            attached = !trap.Failed();
        }
        // Gone with the last of us to detach, even if we end without a word.
        if (id >= 0) shmctl(id, IPC_RMID, nullptr);
        if (!attached) {
            if (at != reinterpret_cast<void*>(-1)) shmdt(at);
            made->shm.shmaddr = nullptr;
            if (made->image) made->image->data = nullptr;
            made = std::make_unique<Image>(display_);
            shared_ = false;
        }
    }
    if (!shared_) {
        made->image =
            XCreateImage(display_, visual_, depth_, ZPixmap, 0, nullptr, width, rows, 32, 0);
        if (!made->image) throw Exception("Cannot make an image for the window");
        made->plain.resize(static_cast<std::size_t>(made->image->bytes_per_line) * rows);
        made->image->data = made->plain.data();
    }
    layout_ = WordLayout(*made->image, *visual_);
    image_ = std::move(made);
}

void TXImageWriter::Fill(const TBitmap& bitmap, const TRect& band, int row) {
    XImage& image = *image_->image;
    if (layout_) {
        auto* target = reinterpret_cast<std::uint8_t*>(image.data) +
                       static_cast<std::size_t>(row) * image.bytes_per_line;
        CopyPixels(bitmap, band, target, image.bytes_per_line, *layout_);
        return;
    }
    // Any other true-colour image.
    const auto channel = [](unsigned value, unsigned long mask) {
        const int bits = std::popcount(mask);
        const unsigned long scaled = bits >= 8 ? value << (bits - 8) : value >> (8 - bits);
        return scaled << std::countr_zero(mask);
    };
    const Visual& v = *visual_;
    for (int y = band.Top; y < band.Bottom; ++y) {
        const std::uint8_t* p = bitmap.ScanLine(y) + 3 * band.Left;
        for (int x = 0; x < band.Width(); ++x, p += 3)
            XPutPixel(&image, x, row + y - band.Top,
                      channel(p[2], v.red_mask) | channel(p[1], v.green_mask) |
                          channel(p[0], v.blue_mask));
    }
}

void TXImageWriter::Put(const TBitmap& bitmap, TRect area, TPoint at) {
    const TRect cut = area.Intersect({0, 0, bitmap.Width(), bitmap.Height()});
    if (cut.IsEmpty()) return;
    at.X += cut.Left - area.Left;
    at.Y += cut.Top - area.Top;
    if (!image_ || image_->image->width < cut.Width()) MakeImage(cut.Width());
    // The image's two halves take turns, each filled from its top: while one fills, the
    // server reads what was put from the other.
    const int rows = image_->image->height / 2;
    for (int y = cut.Top; y < cut.Bottom;) {
        bool enteredHalf = false;
        if (shared_ && nextRow_ == rows) {
            XFlush(display_);  // the server reads the half just filled while the next fills
            half_ ^= 1;
            nextRow_ = 0;
            enteredHalf = true;
        }
        const int count = std::min(cut.Bottom - y, shared_ ? rows - nextRow_ : rows);
        const int row = shared_ ? half_ * rows + nextRow_ : 0;
        const TRect band{cut.Left, y, cut.Right, y + count};
        Fill(bitmap, band, row);
        const int toY = at.Y + y - cut.Top;
        if (shared_) {
            // Once the server answers, it has read all of the other half, which is then free
            // for the next turn; this one was freed so when it was left.
            if (enteredHalf) XSync(display_, False);
            XShmPutImage(display_, window_, gc_, image_->image, 0, row, at.X, toY, band.Width(),
                         count, False);
            nextRow_ += count;
        } else {
            // Xlib has copied the pixels into its request when this returns.
            XPutImage(display_, window_, gc_, image_->image, 0, 0, at.X, toY, band.Width(), count);
        }
        y += count;
    }
}
