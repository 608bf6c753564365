/*
 * Draws bitmaps into a window that another program owns, waits for it to appear or disappear, and
 * finds its place on the screen. Requests that may meet a destroyed window run under an error
 * trap, so its loss becomes a false result or an exception instead of ending the process. The
 * waits look at the window, sleep until an event arrives and look again.
 */
#include "platform/backends/x11/X11PreviewHost.h"

#include <X11/Xlib.h>

#include "platform/backends/x11/X11Image.h"
#include "platform/backends/x11/XConnect.h"
#include "platform/graphics/Bitmap.h"
#include "platform/system/Errors.h"

namespace {

class TX11PreviewHost final : public TPreviewHost {
  public:
    TX11PreviewHost(TXDisplayPtr display, Window window)
        : display_(std::move(display)), window_(window) {
        // The window's map, unmap and destroy events are what the waits sleep on.
        TErrorTrap trap(display_.get());
        XSelectInput(display_.get(), window_, StructureNotifyMask);
        // An id that names no window is noticed here, before a wait could sleep for events that
        // would not come.
        gone_ = trap.Failed();
    }

    bool WaitUntilVisible() override {
        // Events were selected in the constructor, so a map that happens between the look and the
        // sleep is already queued and ends the sleep at once.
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
        // The attributes give a position relative to the parent window; translating the corner (0,
        // 0) to the root gives the one on the screen.
        XTranslateCoordinates(display_.get(), window_, a.root, 0, 0, &x, &y, &child);
        return {x, y, x + a.width, y + a.height};
    }

    void Draw(const TBitmap& bitmap) override {
        TErrorTrap trap(display_.get());
        // Throws when the window has gone, before a writer is made for it.
        Attributes();
        if (!writer_) writer_ = std::make_unique<TXImageWriter>(display_.get(), window_);
        writer_->Put(bitmap, {0, 0, bitmap.Width(), bitmap.Height()}, {0, 0});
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

    // Declared before the writer, so that it is closed after the writer, which keeps the raw
    // pointer, is destroyed.
    TXDisplayPtr display_;
    Window window_;
    std::unique_ptr<TXImageWriter> writer_;  // made at the first drawing
    bool gone_ = false;
};

}  // namespace

std::unique_ptr<TPreviewHost> OpenX11PreviewHost(std::uint64_t id) {
    TXDisplayPtr display(OpenXDisplay());
    if (!display) throw Exception("Cannot open the X display");
    return std::make_unique<TX11PreviewHost>(std::move(display), static_cast<Window>(id));
}
