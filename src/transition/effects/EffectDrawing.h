#pragma once
#include <cstdint>

#include "platform/graphics/Canvas.h"
#include "transition/effects/Style.h"

// Rectangle `s` of `src` scaled onto rectangle `d` of `dst`, nearest source pixel. Empty
// rectangles draw nothing; parts of `d` outside `dst` and of `s` outside `src` are dropped.
inline void CopyPiece(TBitmap& dst, const TRect& d, const TBitmap& src, const TRect& s) {
    if (d.IsEmpty() || s.IsEmpty()) return;
    StretchBlt(dst, d.Left, d.Top, d.Width(), d.Height(), src, s.Left, s.Top, s.Width(),
               s.Height());
}

// An earlier piece of a style drawn in several pieces: copied and reported at once, so
// that the frame's own invalidation only has to cover the last piece.
inline void DrawPiece(StyleFrame& f, const TRect& d, const TRect& s) {
    CopyPiece(f.Screen, d, f.New, s);
    f.InvalidatePicRect(d);
}

// SourceRect of `bitmap` scaled onto DestRect of `canvas`, mirrored left to right (flipH)
// and/or top to bottom (flipV). Returns the area it may have written, which reaches up to
// two columns (rows) beyond DestRect's far side when mirrored.
TRect FlipCopyRect(TCanvas& canvas, const TRect& destRect, const TBitmap& bitmap,
                   const TRect& sourceRect, bool flipH, bool flipV);

// Every colour byte of `dst` becomes ((100 - a) * dst) / 100 + (a * src) / 100, the two
// terms truncated separately. `a` is 0..100.
void BlendPixels(TBitmap& dst, const TBitmap& src, std::uint8_t a);
// The same without the vector path: the reference the fast path must match.
void BlendPixelsPortable(TBitmap& dst, const TBitmap& src, std::uint8_t a);

// Every pixel (x, y) of `dst` takes the pixel of `src` that lands on it when `src` is
// turned counter-clockwise by `angle` (radians) about (cx, cy); pixels whose source lies
// outside the picture keep their value. Coordinates round to nearest, ties to even.
void SwingPixels(TBitmap& dst, const TBitmap& src, int cx, int cy, double angle);
