#pragma once
#include "platform/graphics/Canvas.h"

// SourceRect of `bitmap` scaled onto DestRect of `canvas`, mirrored left to right (flipH)
// and/or top to bottom (flipV). Returns the area it may have written, which reaches up to
// two columns (rows) beyond DestRect's far side when mirrored.
TRect FlipCopyRect(TCanvas& canvas, const TRect& destRect, const TBitmap& bitmap,
                   const TRect& sourceRect, bool flipH, bool flipV);

// The area FlipCopyRect may write for `destRect`.
TRect FlipCopyArea(const TRect& destRect, bool flipH, bool flipV);
