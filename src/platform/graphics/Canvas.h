#pragma once
#include <mutex>
#include <optional>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Region.h"

struct TBrush {
    TColor Color = clWhite;
};

enum class TPenStyle { psSolid, psDash, psClear };
struct TPen {
    TColor Color = clBlack;
    TPenStyle Style = TPenStyle::psSolid;
};

// Drawing on a bitmap. Every operation is clipped to the bitmap and, while one is
// selected, to the clip region.
class TCanvas {
  public:
    explicit TCanvas(TBitmap& target) : target_(target) {}
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    TBrush Brush;
    TPen Pen;
    TFont Font;

    TBitmap& Target() { return target_; }

    void FillRect(const TRect& r);  // with the brush colour
    // The outline of r with the pen (1 pixel, dashed for psDash); the inside is left alone.
    void FrameRect(const TRect& r);
    void Draw(int x, int y, const TGraphic& graphic);  // unscaled
    void StretchDraw(const TRect& dest, const TGraphic& graphic);
    // Rectangle `source` of `src` scaled onto `dest`; a dest given right-to-left or
    // bottom-to-top mirrors the copy (see StretchBlt).
    void CopyRect(const TRect& dest, const TBitmap& src, const TRect& source);

    // Restricts drawing to `region` (intersected with the whole surface) until lifted.
    void SelectClipRegion(const TRegion& region);
    void LiftClipRegion();
    const TRegion* ClipRegion() const { return clip_ ? &*clip_ : nullptr; }

    void Lock() { lock_.lock(); }
    void Unlock() { lock_.unlock(); }
    bool TryLock() { return lock_.try_lock(); }

  private:
    // Fills r (cut to the bitmap and the clip region) with one colour.
    void FillArea(const TRect& r, TColor color);

    TBitmap& target_;
    std::optional<TRegion> clip_;
    std::recursive_mutex lock_;
};

// The one scaled copy of the program: source rectangle (sx, sy, sw, sh) of `src` onto
// destination (dx, dy, dw, dh) of `dst`, nearest-neighbour sampling (whole rows and columns
// repeated or dropped, never blended). A negative dw mirrors left to right and covers the
// columns dx + dw + 1 .. dx; a negative dh likewise mirrors top to bottom. The source is
// clipped to `src` (the part of the destination that maps outside it is left unchanged),
// the destination to `dst` and to `clip` when given. Same-size copies are plain row copies.
// A source without width or height (sw or sh <= 0) draws nothing.
void StretchBlt(TBitmap& dst, int dx, int dy, int dw, int dh, const TBitmap& src, int sx, int sy,
                int sw, int sh, const TRegion* clip = nullptr);
