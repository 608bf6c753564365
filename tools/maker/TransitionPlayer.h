#pragma once
#include <cstdint>
#include <vector>

// A small picture as RGB rows, as the thumbnails and the window hold them.
struct RgbPicture {
    int Width = 0, Height = 0;
    std::vector<std::uint8_t> Rgb;
};

// One frame of transition `style` at `progress` (0..100) from `from` to `to`, both of one size,
// drawn by the saver's own transition code.
RgbPicture TransitionFrame(const RgbPicture& from, const RgbPicture& to, int style, int progress);

// `picture` fitted into width x height on black, so two photos of any shape can be blended.
RgbPicture FitInto(const RgbPicture& picture, int width, int height);
