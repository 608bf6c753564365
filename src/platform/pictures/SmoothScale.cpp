/*
 * Scales a graphic by feeding rows to the resampler: a bitmap's own, a JPEG's as they are decoded,
 * or those of a temporary bitmap the graphic is drawn on. SmoothScaled only makes the target and
 * leaves the rest to SmoothScaleInto.
 */
#include "platform/pictures/SmoothScale.h"

#include <cstdint>

#include "platform/graphics/Canvas.h"
#include "platform/graphics/Resample.h"
#include "platform/pictures/JpegImage.h"
#include "platform/pictures/PictureLimit.h"

namespace {

void ResampleBitmapInto(const TBitmap& source, TBitmap& target, const TRect& area) {
    ResampleInto(
        {source.Width(), source.Height()}, [&](int y) { return source.ScanLine(y); }, target, area);
}

}  // namespace

std::unique_ptr<TBitmap> SmoothScaled(const TGraphic& graphic, int width, int height) {
    if (width <= 0 || height <= 0) return std::make_unique<TBitmap>();
    // Checked before the bitmap is allocated; both sides are positive here, so the casts to
    // unsigned keep their values.
    CheckPictureSize(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height));
    auto scaled = std::make_unique<TBitmap>(width, height);
    SmoothScaleInto(graphic, *scaled, {0, 0, width, height});
    return scaled;
}

void SmoothScaleInto(const TGraphic& graphic, TBitmap& target, const TRect& area) {
    if (area.Width() <= 0 || area.Height() <= 0) return;
    if (const auto* bitmap = dynamic_cast<const TBitmap*>(&graphic))
        return ResampleBitmapInto(*bitmap, target, area);
    // An empty JPEG has no data to decode, so it takes the drawing path below.
    if (const auto* jpeg = dynamic_cast<const TJPEGImage*>(&graphic); jpeg && !jpeg->Empty())
        return DecodeJpegInto(jpeg->Data(), target, area);
    TBitmap own(graphic.Width(), graphic.Height());
    own.Canvas().Draw(0, 0, graphic);
    ResampleBitmapInto(own, target, area);
}
