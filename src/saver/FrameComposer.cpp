/*
 * Builds the finished picture of a slide in memory: a frame filled with the background, the
 * graphic placed on it, then the caption. ComposeFrame runs the three steps in that order, and the
 * placement functions are plain arithmetic that draws nothing. LogoOrigin stands apart, as no step
 * here draws a logo.
 */
#include "saver/FrameComposer.h"

#include <memory>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/pictures/SmoothScale.h"
#include "platform/system/Errors.h"
#include "platform/text/TextOut.h"

namespace {

// num / den rounded to the nearest integer, an exact half to the even one; num, den >= 0.
std::int32_t RoundHalfEven(std::int64_t num, std::int64_t den) {
    // PlacePicture gets here with a 0 x 0 picture to be fitted: 0 > 0 is false, so the height, 0,
    // becomes the divisor.
    if (den == 0) throw Exception("Invalid floating point operation");
    std::int64_t q = num / den;
    // Comparing twice the remainder with den avoids fractions: 5 / 2 and 7 / 2 are both exact
    // halves, and give 2 and 4.
    const std::int64_t twice = 2 * (num % den);
    if (twice > den || (twice == den && q % 2 != 0)) ++q;
    return static_cast<std::int32_t>(q);
}

}  // namespace

TPicturePlacement PlacePicture(TSize picture, TSize screen, bool stretch) {
    // The products below are taken in 64 bits, since two 32-bit sides multiplied may not fit in
    // 32.
    const std::int64_t W = picture.Width(), H = picture.Height(), SW = screen.Width(),
                       SH = screen.Height();
    TSize size = picture;
    const bool fit = stretch || W > SW || H > SH;
    // The side that fills the screen first sets the scale. 1600 x 900 on 1024 x 768 compares
    // 1228800 with 921600, so the width becomes 1024 and the height 921600 / 1600 = 576, with the
    // origin at (0, 96).
    if (fit) {
        // W / SW > H / SH, compared without division.
        if (W * SH > H * SW)
            size = {screen.Width(), RoundHalfEven(H * SW, W)};
        else
            size = {RoundHalfEven(W * SH, H), screen.Height()};
    }
    return {
        size, {(screen.Width() - size.Width()) / 2, (screen.Height() - size.Height()) / 2}, fit};
}

TPoint CaptionOrigin(TSize screen, TSize extent) {
    // A caption wider than the screen starts left of it: 800 / 2 - 1000 / 2 = -100, so both ends
    // are cut alike.
    return {screen.Width() / 2 - extent.Width() / 2, screen.Height() - extent.Height()};
}

TPoint LogoOrigin(std::int32_t layout, TSize screen, TSize logo, TPoint stored) {
    const int right = screen.Width() - logo.Width(), bottom = screen.Height() - logo.Height();
    switch (layout) {
        case 1:
            return {0, 0};
        case 2:
            return {right, 0};
        case 3:
            return {0, bottom};
        case 4:
            return {right, bottom};
        default:
            return stored;
    }
}

std::unique_ptr<TBitmap> BlankFrame(const TSSFileLocations& settings, TSize screen) {
    auto frame = std::make_unique<TBitmap>(screen.Width(), screen.Height());
    frame->Canvas().Brush.Color = settings.Background;
    frame->Canvas().FillRect(TRect::At({0, 0}, screen));
    return frame;
}

void DrawPicture(const TGraphic* graphic, const TSSFileLocations& settings, TBitmap& frame) {
    // A picture with no graphic (a class without a reader) still gets its frame: the
    // background and the caption.
    if (!graphic) return;
    const TSize screen{frame.Width(), frame.Height()};
    const TPicturePlacement place =
        PlacePicture({graphic->Width(), graphic->Height()}, screen, settings.lStretch);
    const TRect area = TRect::At(place.Origin, place.Size);
    if (place.Scaled) return SmoothScaleInto(*graphic, frame, area);
    // Only a picture no larger than the screen gets this far, and both rectangles have its size,
    // so the copy does not scale.
    TBitmap own(place.Size.Width(), place.Size.Height());
    own.Canvas().Draw(0, 0, *graphic);
    frame.Canvas().CopyRect(area, own, TRect::At({0, 0}, place.Size));
}

void DrawCaption(const TSSFileLocations& settings, TBitmap& frame) {
    if (settings.Text.empty()) return;
    TCanvas& canvas = frame.Canvas();
    // Only the size, colour and name of the caption font count; style stays plain.
    canvas.Font.SetSize(settings.TextFont.Size());
    canvas.Font.Color = settings.TextFont.Color;
    canvas.Font.Name = settings.TextFont.Name;
    const TSize screen{frame.Width(), frame.Height()};
    // Measured after the font is set, so that the position fits the text as drawn.
    const TPoint at = CaptionOrigin(screen, TextExtent(canvas.Font, settings.Text));
    TextOut(canvas, at.X, at.Y, settings.Text);
}

void ComposeFrame(TImage& image, const TSSFileLocations& settings, TSize screen) {
    std::unique_ptr<TBitmap> frame = BlankFrame(settings, screen);
    DrawPicture(image.Picture.Graphic(), settings, *frame);
    DrawCaption(settings, *frame);
    // Comes last because it replaces the graphic that DrawPicture reads; if an earlier step
    // throws, the image keeps its picture.
    image.Picture.SetGraphic(std::move(frame));
}
