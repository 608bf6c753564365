#pragma once
#include <cstdint>
#include <memory>

#include "content/Image.h"
#include "content/SettingsRecord.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Geometry.h"

// Where a picture of W x H goes on a screen of SW x SH.
struct TPicturePlacement {
    TSize Size;     // the picture as shown
    TPoint Origin;  // L, T, its top-left corner on the frame
    bool Scaled;    // fitted to the screen rather than shown at its own size
};

// Fitted to the screen when `stretch` is set or the picture does not fit, otherwise at its
// own size; centred either way. Fitting a picture of 0 x 0 fails.
TPicturePlacement PlacePicture(TSize picture, TSize screen, bool stretch);

// The caption's top-left corner: centred horizontally, resting on the bottom edge.
TPoint CaptionOrigin(TSize screen, TSize extent);

// The logo's top-left corner for `layout` 1..4 (the corners, clockwise from the top left
// across to the bottom right); any other layout keeps `stored`.
TPoint LogoOrigin(std::int32_t layout, TSize screen, TSize logo, TPoint stored);

// A frame of the screen's size in the background colour.
std::unique_ptr<TBitmap> BlankFrame(const TSSFileLocations& settings, TSize screen);

// The graphic placed on the frame, decoded and scaled straight onto it (a JPEG a few rows at
// a time); null draws nothing. It touches nothing shared, so it may run on any thread.
void DrawPicture(const TGraphic* graphic, const TSSFileLocations& settings, TBitmap& frame);

// The caption along the bottom; goes through the font cache.
void DrawCaption(const TSSFileLocations& settings, TBitmap& frame);

// Replaces the image's graphic by a frame of the screen's size: the background colour, the
// picture placed on it (nothing when it holds no graphic), and the caption along the bottom.
void ComposeFrame(TImage& image, const TSSFileLocations& settings, TSize screen);
