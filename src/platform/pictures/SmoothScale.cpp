#include "platform/pictures/SmoothScale.h"

#include <cstdint>

#include "platform/graphics/Canvas.h"
#include "platform/graphics/Resample.h"
#include "platform/pictures/JpegImage.h"
#include "platform/pictures/PictureLimit.h"

namespace {

std::unique_ptr<TBitmap> ResampledTo(const TBitmap& source, int width, int height) {
    auto scaled = std::make_unique<TBitmap>(width, height);
    Resample(source, *scaled);
    return scaled;
}

}  // namespace

std::unique_ptr<TBitmap> SmoothScaled(const TGraphic& graphic, int width, int height) {
    if (width <= 0 || height <= 0) return std::make_unique<TBitmap>();
    CheckPictureSize(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height));
    if (const auto* bitmap = dynamic_cast<const TBitmap*>(&graphic))
        return ResampledTo(*bitmap, width, height);
    if (const auto* jpeg = dynamic_cast<const TJPEGImage*>(&graphic); jpeg && !jpeg->Empty()) {
        std::unique_ptr<TBitmap> decoded = DecodeJpegCovering(jpeg->Data(), width, height);
        if (decoded->Width() == width && decoded->Height() == height) return decoded;
        return ResampledTo(*decoded, width, height);
    }
    TBitmap own(graphic.Width(), graphic.Height());
    own.Canvas().Draw(0, 0, graphic);
    return ResampledTo(own, width, height);
}
