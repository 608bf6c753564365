/*
 * Mirrors by handing StretchBlt a reversed destination rectangle, whose negative width or height
 * stands for the flip.
 */
#include "platform/graphics/FlipCopy.h"

TRect FlipCopyRect(TCanvas& canvas, const TRect& destRect, const TBitmap& bitmap,
                   const TRect& sourceRect, bool flipH, bool flipV) {
    const TRect source = sourceRect.Intersect({0, 0, bitmap.Width(), bitmap.Height()});
    // Nothing is drawn here, so the area returned is empty too.
    if (source.IsEmpty()) return {};

    TRect work = destRect;
    if (flipH) {
        // For Left 10 and Right 20 this gives 21 and 9, a width of -12.
        work.Left = destRect.Right + 1;
        work.Right = destRect.Left - 1;
    }
    if (flipV) {
        work.Top = destRect.Bottom + 1;
        work.Bottom = destRect.Top - 1;
    }
    StretchBlt(canvas.Target(), work.Left, work.Top, work.Width(), work.Height(), bitmap,
               source.Left, source.Top, source.Width(), source.Height(), canvas.ClipRegion());

    return FlipCopyArea(destRect, flipH, flipV);
}

TRect FlipCopyArea(const TRect& destRect, bool flipH, bool flipV) {
    // A mirrored extent runs from Right + 1 down to Left - 1 and covers Left .. Right + 1.
    TRect covered = destRect;
    // Right is exclusive: 10 to 20 becomes 10 to 22, so column 21 is included.
    if (flipH) covered.Right = destRect.Right + 2;
    if (flipV) covered.Bottom = destRect.Bottom + 2;
    return covered;
}
