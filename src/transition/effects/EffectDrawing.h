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
