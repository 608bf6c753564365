#pragma once
#include <cstdint>

#include "platform/graphics/Canvas.h"
#include "platform/graphics/FlipCopy.h"
#include "transition/effects/Style.h"

// Rectangle `s` of `src` scaled onto rectangle `d` of `dst`, nearest source pixel, within
// `clip` when given. Empty rectangles draw nothing; parts of `d` outside `dst` and of `s`
// outside `src` are dropped.
inline void CopyPiece(TBitmap& dst, const TRect& d, const TBitmap& src, const TRect& s,
                      const TRegion* clip = nullptr) {
    if (d.IsEmpty() || s.IsEmpty()) return;
    StretchBlt(dst, d.Left, d.Top, d.Width(), d.Height(), src, s.Left, s.Top, s.Width(), s.Height(),
               clip);
}

// A piece drawn onto `canvas` (within its clip region); returns the area it may have
// written, which for a mirrored piece reaches a little past D (see FlipCopyRect).
inline TRect DrawPieceCopy(TCanvas& canvas, const TBitmap& src, const PieceCopy& p) {
    if (p.FlipH || p.FlipV) return FlipCopyRect(canvas, p.D, src, p.S, p.FlipH, p.FlipV);
    CopyPiece(canvas.Target(), p.D, src, p.S, canvas.ClipRegion());
    return p.D;
}

// An earlier piece of a style drawn in several pieces: copied and reported at once, so
// that the frame's own invalidation only has to cover the last piece.
inline void DrawEarlierPiece(StyleFrame& f, const PieceCopy& p) {
    f.InvalidatePicRect(DrawPieceCopy(f.Screen.Canvas(), f.New, p));
}
