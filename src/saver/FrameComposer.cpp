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
    if (den == 0) throw Exception("Invalid floating point operation");
    std::int64_t q = num / den;
    const std::int64_t twice = 2 * (num % den);
    if (twice > den || (twice == den && q % 2 != 0)) ++q;
    return static_cast<std::int32_t>(q);
}

}  // namespace

TPicturePlacement PlacePicture(TPoint picture, TPoint screen, bool stretch) {
    const std::int64_t W = picture.X, H = picture.Y, SW = screen.X, SH = screen.Y;
    TPoint size = picture;
    const bool fit = stretch || W > SW || H > SH;
    if (fit) {
        // W / SW > H / SH, compared without division.
        if (W * SH > H * SW)
            size = {screen.X, RoundHalfEven(H * SW, W)};
        else
            size = {RoundHalfEven(W * SH, H), screen.Y};
    }
    return {size, {(screen.X - size.X) / 2, (screen.Y - size.Y) / 2}, fit};
}

TPoint CaptionOrigin(TPoint screen, TPoint extent) {
    return {screen.X / 2 - extent.X / 2, screen.Y - extent.Y};
}

TPoint LogoOrigin(std::int32_t layout, TPoint screen, TPoint logo, TPoint stored) {
    const int right = screen.X - logo.X, bottom = screen.Y - logo.Y;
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

TPlacedPicture PlaceOnScreen(const TGraphic* graphic, const TSSFileLocations& settings,
                             TPoint screen) {
    // A picture with no graphic (a class without a reader) still gets its frame: the
    // background and the caption.
    if (!graphic) return {};
    const TPicturePlacement place =
        PlacePicture({graphic->Width(), graphic->Height()}, screen, settings.lStretch);
    std::unique_ptr<TBitmap> picture;
    if (place.Scaled) {
        picture = SmoothScaled(*graphic, place.Size.X, place.Size.Y);
    } else {
        picture = std::make_unique<TBitmap>(place.Size.X, place.Size.Y);
        picture->Canvas().Draw(0, 0, *graphic);
    }
    return {std::move(picture), place.Origin};
}

std::unique_ptr<TBitmap> FrameAround(const TPlacedPicture& picture,
                                     const TSSFileLocations& settings, TPoint screen) {
    auto frame = std::make_unique<TBitmap>(screen.X, screen.Y);
    TCanvas& canvas = frame->Canvas();
    canvas.Brush.Color = settings.Background;
    canvas.FillRect({0, 0, screen.X, screen.Y});
    if (const TBitmap* bitmap = picture.Bitmap.get()) {
        const auto [L, T] = picture.Origin;
        const int w = bitmap->Width(), h = bitmap->Height();
        canvas.CopyRect({L, T, L + w, T + h}, *bitmap, {0, 0, w, h});
    }

    if (!settings.Text.empty()) {
        // Only the size, colour and name of the caption font count; style stays plain.
        canvas.Font.SetSize(settings.TextFont.Size());
        canvas.Font.Color = settings.TextFont.Color;
        canvas.Font.Name = settings.TextFont.Name;
        const TPoint at = CaptionOrigin(screen, TextExtent(canvas.Font, settings.Text));
        TextOut(canvas, at.X, at.Y, settings.Text);
    }
    return frame;
}

void ComposeFrame(TImage& image, const TSSFileLocations& settings, TPoint screen) {
    const TPlacedPicture picture = PlaceOnScreen(image.Picture.Graphic(), settings, screen);
    image.Picture.SetGraphic(FrameAround(picture, settings, screen));
}
