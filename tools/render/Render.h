#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/Bitmap.h"

// What the command line asked for. Every mode reports its failures as Exception.
struct RenderOptions {
    int style = -1;  // -1: not given
    int progress = -1;
    int step = 4;
    std::uint32_t seed = 0;
    std::string frames;  // --frames DIR
    std::string sheet;   // --sheet OUT
    int tileWidth = 160, tileHeight = 120;
    std::vector<std::string> files;
};

// --style N --progress P OLD NEW OUT: one frame.
void RenderSingleFrame(const RenderOptions& options);
// --frames DIR OLD NEW: every frame of a transition as the control runs it.
void RenderTransitionFrames(const RenderOptions& options);
// --sheet OUT [OLD NEW]: a tile for every style at one progress.
void RenderContactSheet(const RenderOptions& options);

// "number name family", one line per style.
void PrintStyleList(std::FILE* out);

// One frame of `style` at `progress` into `screen` (the size of the pictures), without hooks,
// the random generator seeded with `seed` right before it.
void RenderStyleFrame(const TBitmap& oldPicture, const TBitmap& newPicture, TBitmap& screen,
                      int style, int progress, int step, std::uint32_t seed);

// The most pixels a frame may have: 16 megapixels. Larger pictures are scaled to fit first,
// with a note on stderr.
inline constexpr std::int64_t kMaxFramePixels = std::int64_t{1} << 24;

// OLD and NEW, each within kMaxFramePixels; they must have the same size.
std::pair<std::unique_ptr<TBitmap>, std::unique_ptr<TBitmap>> LoadPicturePair(
    const std::string& oldPath, const std::string& newPath);

// Built-in pictures for the sheet: a dark blue grid with a large "A" for the old one, a
// bright warm picture with stripes and an arrow for the new one, so every revealed pixel
// and every mirrored or turned part shows.
std::unique_ptr<TBitmap> SampleOldPicture(int width, int height);
std::unique_ptr<TBitmap> SampleNewPicture(int width, int height);

// Writes `number` in a 3 x 5 digit font, each dot `scale` pixels square, with its top-left
// corner at (x, y); clipped to the bitmap. Returns the width it took.
int DrawNumber(TBitmap& bitmap, int x, int y, int number, int scale, std::uint32_t rgb);
int NumberWidth(int number, int scale);
