#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Color.h"

// Pictures for tests and benchmarks, the same for a given size and seed on every machine.

// Smooth colour gradients, soft blobs, a few hard-edged shapes and fine grain: compresses
// like a photograph (about 1 to 3 bits per pixel as a quality-90 JPEG).
std::unique_ptr<TBitmap> MakePhotoLike(int width, int height, unsigned seed);
// Every pixel `color` (0x00BBGGRR).
std::unique_ptr<TBitmap> MakeSolid(int width, int height, TColor color);
// Red rises from left to right, green from top to bottom, blue is 0x80 throughout: every
// pixel of a picture up to 256 x 256 differs, so misplaced rows or columns show.
std::unique_ptr<TBitmap> MakeGradient(int width, int height);

// One pixel as 0x00BBGGRR.
TColor BitmapPixel(const TBitmap& bitmap, int x, int y);
void SetBitmapPixel(TBitmap& bitmap, int x, int y, TColor color);
// The largest difference of one colour channel between two bitmaps of the same size.
int MaxChannelDifference(const TBitmap& a, const TBitmap& b);
// The mean difference per colour channel.
double MeanChannelDifference(const TBitmap& a, const TBitmap& b);

// The code of a JPEG's frame marker (0xC0 baseline, 0xC1 extended sequential, 0xC2
// progressive), found by walking its segments from the start of the file; -1 without one.
int JpegFrameMarker(const std::string& jpeg);
