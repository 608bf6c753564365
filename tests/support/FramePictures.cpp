/*
 * Renders single transition frames from pictures whose colours encode where each pixel came from,
 * and reads that origin back. TaggedPicture writes the colours that TaggedSource decodes, and
 * TaggedPair::SourceAt uses both pictures to trace a pixel of a frame. RenderFrameOf runs the
 * renderer once and collects what it reports through its callbacks.
 */
#include "support/FramePictures.h"

#include <sstream>

std::unique_ptr<TBitmap> TaggedPicture(int width, int height, int tag) {
    auto b = std::make_unique<TBitmap>(width, height);
    // With width 61 and tag 2, pixel (3, 1) has index 64 and gets 0x200040. The mask leaves room
    // for four bits of tag.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            SetPixelOf(*b, x, y,
                       (std::uint32_t(tag) << 20 | std::uint32_t(y * width + x)) & 0xFFFFFF);
    return b;
}

std::uint32_t PixelOf(const TBitmap& b, int x, int y) {
    // Scan lines hold three bytes per pixel, blue first.
    const std::uint8_t* p = b.ScanLine(y) + 3 * x;
    return std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
}

void SetPixelOf(TBitmap& b, int x, int y, std::uint32_t rgb) {
    std::uint8_t* p = b.ScanLine(y) + 3 * x;
    p[0] = std::uint8_t(rgb);
    p[1] = std::uint8_t(rgb >> 8);
    p[2] = std::uint8_t(rgb >> 16);
}

std::optional<TPoint> TaggedSource(std::uint32_t rgb, int tag, int width) {
    if (int(rgb >> 20) != (tag & 0xF)) return std::nullopt;
    const int index = int(rgb & 0xFFFFF);
    return TPoint{index % width, index / width};
}

bool SamePixels(const TBitmap& a, const TBitmap& b) { return FirstDifference(a, b).empty(); }

// An empty result means equal, which SamePixels relies on. Sizes are compared first so that the
// pixel loop stays inside both bitmaps.
std::string FirstDifference(const TBitmap& a, const TBitmap& b) {
    std::ostringstream out;
    if (a.Width() != b.Width() || a.Height() != b.Height()) {
        out << "sizes " << a.Width() << "x" << a.Height() << " and " << b.Width() << "x"
            << b.Height();
        return out.str();
    }
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (PixelOf(a, x, y) != PixelOf(b, x, y)) {
                out << "pixel (" << x << ", " << y << "): " << std::hex << PixelOf(a, x, y)
                    << " against " << PixelOf(b, x, y);
                return out.str();
            }
    return {};
}

// The noise has tag 0xF, unlike OldTag and NewTag, so a pixel the renderer leaves untouched shows
// up as coming from neither picture.
RenderedFrame RenderFrameOf(const TBitmap& oldPicture, const TBitmap& newPicture, int style,
                            int progress, int step, const FrameHooks& hooks) {
    RenderedFrame result;
    // Leftovers of an earlier frame must not matter: start from a screen full of noise.
    result.Screen = TaggedPicture(newPicture.Width(), newPicture.Height(), 0xF);
    result.Progress = std::uint8_t(progress);
    TBitmap& screen = *result.Screen;
    auto hook = [&](const char* name, const std::function<void(TBitmap&)>& draw) {
        // Without a hook the function stays empty, so the renderer gets an unset callback and no
        // event is recorded.
        std::function<void()> fire;
        if (draw)
            fire = [&result, &screen, name, draw] {
                result.Events.push_back(name);
                draw(screen);
            };
        return fire;
    };
    FrameTarget frame{
        .Old = oldPicture,
        .New = newPicture,
        .Screen = screen,
        .Style = std::uint8_t(style),
        .Step = step,
        .Progress = result.Progress,
        .BeforeNewFrame = hook("before", hooks.BeforeNewFrame),
        .CustomDraw = hook("custom", hooks.CustomDraw),
        .AfterNewFrame = hook("after", hooks.AfterNewFrame),
        .InvalidatePicRect = [&](const TRect& r) { result.Invalidated.push_back(r); }};
    result.Drawn = RenderTransitionFrame(frame);
    return result;
}

TPoint TaggedPair::SourceAt(const TBitmap& frame, int x, int y) const {
    const std::uint32_t c = PixelOf(frame, x, y);
    // This matches the old picture at the same place. An old pixel that has moved fails both tests
    // and gives (-2, -2).
    if (c == PixelOf(*Old, x, y)) return {-1, -1};
    const auto s = TaggedSource(c, NewTag, W);
    return s ? *s : TPoint{-2, -2};
}
