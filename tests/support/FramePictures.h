#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "transition/FrameRenderer.h"

// Pictures whose every pixel has its own colour, so that a frame tells which picture and
// which pixel each of its pixels came from. The colour is tag << 20 | (y * width + x);
// pictures up to 2^20 pixels.
std::unique_ptr<TBitmap> TaggedPicture(int width, int height, int tag);

// The tags of the old and the new picture of a transition under test.
inline constexpr int OldTag = 1, NewTag = 2;

// An old and a new tagged picture of the same size.
struct TaggedPair {
    int W, H;
    std::unique_ptr<TBitmap> Old = TaggedPicture(W, H, OldTag);
    std::unique_ptr<TBitmap> New = TaggedPicture(W, H, NewTag);

    // The new picture's pixel shown at (x, y) of a frame; (-1, -1) for the old picture's,
    // (-2, -2) for a pixel from neither.
    TPoint SourceAt(const TBitmap& frame, int x, int y) const;
};

std::uint32_t PixelOf(const TBitmap& b, int x, int y);  // 0xRRGGBB
void SetPixelOf(TBitmap& b, int x, int y, std::uint32_t rgb);

// Where a pixel of a tagged picture came from, when it carries `tag`.
std::optional<TPoint> TaggedSource(std::uint32_t rgb, int tag, int width);

bool SamePixels(const TBitmap& a, const TBitmap& b);
// The first differing pixel, for failure messages.
std::string FirstDifference(const TBitmap& a, const TBitmap& b);

// One frame rendered the way the control renders it, with everything it reported.
struct RenderedFrame {
    std::unique_ptr<TBitmap> Screen;
    std::uint8_t Progress = 0;
    bool Drawn = false;              // RenderTransitionFrame's answer
    std::vector<TRect> Invalidated;  // in the order reported
    std::vector<std::string> Events;
};

struct FrameHooks {
    std::function<void(TBitmap&screen)> BeforeNewFrame, CustomDraw, AfterNewFrame;
};

RenderedFrame RenderFrameOf(const TBitmap& oldPicture, const TBitmap& newPicture, int style,
                            int progress, int step = 4, const FrameHooks& hooks = {});
