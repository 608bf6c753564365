#pragma once
#include <X11/Xlib.h>

#include <memory>
#include <optional>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/PixelLayout.h"

class TBitmap;

struct TXRelease {
    void operator()(Display* d) const { XCloseDisplay(d); }
};
using TXDisplayPtr = std::unique_ptr<Display, TXRelease>;

// Xlib reports a failed request to one handler for the whole process, and its default one
// ends the program. While a trap is set (on the main thread; an inner one holds until it
// ends), errors of our connection are recorded instead; those of other connections go on to
// the handler before.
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
    TErrorTrap* outer_;
    Display* display_;
    XErrorHandler previous_;
    int error_ = 0;
};

// Puts areas of bitmaps into one X window a few rows at a time, through one image of 4 MB:
// in memory shared with the server where it can share (the pixels then pass no socket), else
// sent along the connection. So no copy of a whole frame is made on either side, which at
// 3840 x 2160 is 33 MB.
class TXImageWriter {
  public:
    // Throws when the window has no true-colour visual.
    TXImageWriter(Display* display, Window window);
    ~TXImageWriter();
    TXImageWriter(const TXImageWriter&) = delete;
    TXImageWriter& operator=(const TXImageWriter&) = delete;

    // Copies `area` of `bitmap`, cut to the bitmap, with its top-left corner to `at` in the
    // window; the server cuts it to the window. The requests are sent by the next flush.
    void Put(const TBitmap& bitmap, TRect area, TPoint at);
    // Sends the requests put so far.
    void Flush() { XFlush(display_); }
    bool SharesMemory() const { return shared_; }

  private:
    struct Image;
    void MakeImage(int width);
    // Writes `band` of `bitmap` into the image from row `row` on.
    void Fill(const TBitmap& bitmap, const TRect& band, int row);

    Display* display_;
    Window window_;
    Visual* visual_ = nullptr;
    int depth_ = 0;
    GC gc_ = nullptr;
    bool shared_ = false;
    std::unique_ptr<Image> image_;
    std::optional<TPixelLayout> layout_;  // none: pixel by pixel
    int half_ = 0;                        // of the image, being filled
    int nextRow_ = 0;                     // of that half, to fill next
};
