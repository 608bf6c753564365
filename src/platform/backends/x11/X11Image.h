#pragma once
#include <X11/Xlib.h>

#include <memory>

#include "platform/graphics/Geometry.h"

class TBitmap;

struct TXRelease {
    void operator()(Display* d) const { XCloseDisplay(d); }
};
using TXDisplayPtr = std::unique_ptr<Display, TXRelease>;

// Xlib reports a failed request to one handler for the whole process, and its default one
// ends the program. While a trap is set (on the main thread, one at a time), errors of our
// connection are recorded instead; those of other connections go on to the handler before.
class TErrorTrap {
  public:
    explicit TErrorTrap(Display* display);
    ~TErrorTrap();
    TErrorTrap(const TErrorTrap&) = delete;
    TErrorTrap& operator=(const TErrorTrap&) = delete;

    // Waits for the server's answers; true when a request failed.
    bool Failed();

  private:
    static int Record(Display* display, XErrorEvent* e);

    static inline TErrorTrap* active_ = nullptr;
    Display* display_;
    XErrorHandler previous_;
    int error_ = 0;
};

// Copies `area` of `bitmap` to `at` in the window of another program, whose attributes are
// `a`; the area is cut to the window. Throws when the window has no true-colour visual. Call
// with a trap set.
void PutBitmapArea(Display* display, Window window, const XWindowAttributes& a,
                   const TBitmap& bitmap, TRect area, TPoint at);
