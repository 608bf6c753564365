#pragma once
#include <string_view>

#include "platform/graphics/Canvas.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"

// One line of UTF-8 text in a named font. The face is fontconfig's best match for the font
// name (DejaVu Sans when nothing better is found), sized from TFont::Height: a negative one is
// the em height, a positive one the line height, 0 the default font's; at most kMaxTextPixels.
// Bytes that are not UTF-8 draw as U+FFFD; a character the face lacks draws as its
// missing-glyph box.

// Larger fonts are drawn at this pixel size, which keeps one glyph's coverage near a megabyte.
inline constexpr int kMaxTextPixels = 1000;

// The extent of `text` in `font`: cx the advance width, cy the line height (ascent plus
// descent of the face at that size), in pixels. Empty text is (0, cy); cx stops at INT_MAX.
TSize TextExtent(const TFont& font, std::string_view text);

// Draws `text` in canvas.Font with the top-left corner of its extent at (x, y), anti-aliased
// and blended onto what is there, without a background box. Only the extent's rectangle is
// touched, cut to the bitmap and the canvas's clip region.
void TextOut(TCanvas& canvas, int x, int y, std::string_view text);
