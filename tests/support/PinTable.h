#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/Bitmap.h"

// Frames pinned on disk: a text table with one line per frame (its key, then its hash),
// which a review reads as a diff, and beside it a compressed file of the same frames in
// the same order, so that a frame that no longer matches can name its first wrong pixel.
// Both live at one base path: base + ".txt" and base + ".frames".

struct FramePixels {
    int W = 0, H = 0;
    std::vector<std::uint32_t> Rgb;  // 0xRRGGBB, row by row
    bool operator==(const FramePixels&) const = default;
};
FramePixels PixelsOf(const TBitmap& bitmap);
std::string FrameHash(const FramePixels& frame);  // 16 hex digits

struct PinnedFrame {
    std::string Key;  // words separated by single spaces, e.g. "style 12 progress 25 portrait"
    FramePixels Frame;
};

struct Pins {
    std::vector<std::pair<std::string, std::string>> Rows;  // key, hash
    std::vector<FramePixels> Frames;  // empty when the frames file is missing or out of step
    std::string FramesProblem;        // why Frames is empty
};
// Throws when the table cannot be read or a line is malformed.
Pins ReadPins(const std::string& base);
void WritePins(const std::string& base, const std::string& header,
               const std::vector<PinnedFrame>& frames);

// One line per difference: a pinned row whose frame differs (with the first differing
// pixel), a row no longer rendered, a frame no row pins.
std::vector<std::string> ComparePins(const std::vector<PinnedFrame>& rendered, const Pins& pinned);
