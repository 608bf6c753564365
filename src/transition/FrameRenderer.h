#pragma once
#include <cstdint>
#include <functional>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Region.h"

// Transition style number 0..127; a stored byte above 127 draws nothing.
using TShowStyle = std::uint8_t;

// What the renderer keeps of the frame it left in Screen, so that the next frame of the same
// transition redraws and reports only where the two differ. Whoever else draws on Screen, or
// starts another transition on it, resets it.
struct FrameMemory {
    const TBitmap* Old = nullptr;
    const TBitmap* New = nullptr;
    const TBitmap* Screen = nullptr;
    int Style = -1;
    TRegion InPlace;  // shows New's pixels at their own place
    TRegion Moved;    // shows New's pixels moved, scaled or mirrored
    void Reset() { Screen = nullptr; }
};

// Everything one frame of a transition reads and writes. The hooks are empty when
// unassigned.
struct FrameTarget {
    const TBitmap& Old;
    const TBitmap& New;
    TBitmap& Screen;
    std::uint8_t Style;
    int Step;
    std::uint8_t& Progress;  // style 0 without CustomDraw sets it to 100
    std::function<void()> BeforeNewFrame;
    std::function<void()> CustomDraw;
    std::function<void()> AfterNewFrame;
    std::function<void(const TRect&)> InvalidatePicRect;
    // Where given, a rectangle-copy style without hooks draws only what changed since the
    // frame it remembers, and reports just that.
    FrameMemory* Memory = nullptr;
};

// Composes one frame in Screen from Old, New, Style and Progress, reports every drawn
// rectangle through InvalidatePicRect and fires the hooks. Returns false for a style byte
// above 127, whose frame is left as the old picture and must not be repainted.
bool RenderTransitionFrame(FrameTarget& frame);
// Whether that frame will draw and report only what changed since the remembered one.
bool RendersChangesOnly(const FrameTarget& frame);

// The extents a frame's geometry is computed from: X (0..W) and Y (0..H) grow with the
// progress and keep the picture's proportions; L, the snap margin, is a little more than
// the longer extent advances in one step.
struct FrameExtents {
    int X, Y, L;
};
FrameExtents TransitionExtents(int w, int h, int progress, int step);
