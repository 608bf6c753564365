/*
 * PNG bytes become a bitmap by way of a WIC frame converted to 24-bit BGR, and a bitmap becomes
 * PNG bytes through the shared encoder.
 */
#include "platform/pictures/PngFile.h"

#include "platform/pictures/PictureLimit.h"
#include "platform/pictures/wic/Wic.h"

std::unique_ptr<TBitmap> DecodePng(std::string_view bytes) {
    const std::string failure = "PNG image is not valid: the picture cannot be read";
    const TWicFrame picture = OpenWicFrame(bytes, failure);
    // Width and height come from the data itself, so they are checked before memory is taken for
    // them.
    CheckPictureSize(static_cast<std::uint64_t>(picture.Width),
                     static_cast<std::uint64_t>(picture.Height));
    const ComPtr<IWICBitmapSource> bgr =
        WicBgr(picture.Frame.Get(), picture.Width, picture.Height, failure);
    auto bitmap = std::make_unique<TBitmap>(picture.Width, picture.Height);
    CopyWicRows(bgr.Get(), 0, picture.Height, *bitmap, 0, failure);
    return bitmap;
}

std::string EncodePng(const TBitmap& bitmap) {
    return EncodeWic(bitmap, GUID_ContainerFormatPng, 0);
}
