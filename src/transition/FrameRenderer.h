#pragma once
#include <cstdint>
#include <functional>

#include "platform/graphics/Bitmap.h"

// Transition style number 0..127; a stored byte above 127 draws nothing.
using TShowStyle = std::uint8_t;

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
};

// Composes one frame in Screen from Old, New, Style and Progress, reports every drawn
// rectangle through InvalidatePicRect and fires the hooks. Returns false for a style byte
// above 127, whose frame is left as the old picture and must not be repainted.
bool RenderTransitionFrame(FrameTarget& frame);

// The extents a frame's geometry is computed from: X (0..W) and Y (0..H) grow with the
// progress and keep the picture's proportions; L, the snap margin, is a little more than
// the longer extent advances in one step.
struct FrameExtents {
    int X, Y, L;
};
FrameExtents TransitionExtents(int w, int h, int progress, int step);
