#include "platform/graphics/FlipCopy.h"

TRect FlipCopyRect(TCanvas& canvas, const TRect& destRect, const TBitmap& bitmap,
                   const TRect& sourceRect, bool flipH, bool flipV) {
    const TRect source = sourceRect.Intersect({0, 0, bitmap.Width(), bitmap.Height()});
    if (source.IsEmpty()) return {};

    TRect work = destRect;
    if (flipH) {
        work.Left = destRect.Right + 1;
        work.Right = destRect.Left - 1;
    }
    if (flipV) {
        work.Top = destRect.Bottom + 1;
        work.Bottom = destRect.Top - 1;
    }
    StretchBlt(canvas.Target(), work.Left, work.Top, work.Width(), work.Height(), bitmap,
               source.Left, source.Top, source.Width(), source.Height(), canvas.ClipRegion());

    // A negative extent covers Right + 1 .. Left, one step past each reversed end.
    TRect covered = work;
    if (flipH) covered = {work.Right + 1, covered.Top, work.Left + 1, covered.Bottom};
    if (flipV) covered = {covered.Left, work.Bottom + 1, covered.Right, work.Top + 1};
    return covered;
}
