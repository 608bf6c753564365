/*
 * Loads the two pictures of a transition and makes sure they can be used together. Each one is
 * read, turned into a TBitmap and, if it has more pixels than a frame may have, scaled down in
 * proportion. Only then are the two sizes compared, so the comparison sees the fitted sizes and
 * not those in the files.
 */
#include <cmath>
#include <cstdio>
#include <string>

#include "Render.h"
#include "platform/pictures/ImageFile.h"
#include "platform/pictures/JpegImage.h"
#include "platform/pictures/SmoothScale.h"
#include "platform/system/Errors.h"
#include "platform/system/Stream.h"

namespace {

std::string SizeText(int width, int height) {
    return std::to_string(width) + "x" + std::to_string(height);
}
std::string SizeText(const TBitmap& b) { return SizeText(b.Width(), b.Height()); }

// The largest size of the same proportions within kMaxFramePixels.
std::pair<int, int> FittedSize(int width, int height) {
    // Scaling both sides by the square root of the area ratio brings the area to the limit:
    // 8000x4000 gives about 0.724 and so 5792x2896. The caller passes only areas above the limit,
    // so the divisor is not zero.
    const double shrink =
        std::sqrt(static_cast<double>(kMaxFramePixels) / (double(width) * double(height)));
    // Raising a side to 1 can push the area over the limit again: 20000000x1 first gives about
    // 18.3 million by 1. The loop then trims the longer side until the area fits.
    int w = std::max(1, static_cast<int>(width * shrink));
    int h = std::max(1, static_cast<int>(height * shrink));
    while (std::int64_t{w} * h > kMaxFramePixels) (w >= h ? w : h) -= 1;
    return {w, h};
}

// A picture no larger than a frame may be: a JPEG is decoded only as large as the fitted
// size needs, so a small file declaring a huge picture costs no more than the frame.
std::unique_ptr<TBitmap> LoadFramePicture(const std::string& path) {
    std::unique_ptr<TGraphic> graphic;
    // FF D8 are the bytes a JPEG starts with; any other file goes to LoadImageFile by its path.
    if (std::string bytes = ReadWholeFile(path, kMediaFileLimit); bytes.starts_with("\xFF\xD8")) {
        try {
            graphic = std::make_unique<TJPEGImage>(std::move(bytes));
        } catch (const EInvalidGraphic& error) {
            throw EInvalidGraphic(path + ": " + error.what());
        }
    } else {
        graphic = LoadImageFile(path);
    }
    const int width = graphic->Width(), height = graphic->Height();
    // The product is taken in 64 bits because two large int sides could overflow 32.
    if (std::int64_t{width} * height <= kMaxFramePixels) {
        if (auto* bitmap = dynamic_cast<TBitmap*>(graphic.get())) {
            // Ownership passes to the new pointer only once the cast has succeeded; otherwise
            // graphic keeps it and the picture is converted below at its own size.
            graphic.release();
            return std::unique_ptr<TBitmap>(bitmap);
        }
        return SmoothScaled(*graphic, width, height);
    }
    const auto [w, h] = FittedSize(width, height);
    std::fprintf(stderr, "tolvex-render: %s is %s; scaled to %s, within %lld pixels\n",
                 path.c_str(), SizeText(width, height).c_str(), SizeText(w, h).c_str(),
                 static_cast<long long>(kMaxFramePixels));
    try {
        return SmoothScaled(*graphic, w, h);
    } catch (const EInvalidGraphic& error) {
        throw EInvalidGraphic(path + ": " + error.what());
    }
}

}  // namespace

std::pair<std::unique_ptr<TBitmap>, std::unique_ptr<TBitmap>> LoadPicturePair(
    const std::string& oldPath, const std::string& newPath) {
    auto oldPicture = LoadFramePicture(oldPath);
    auto newPicture = LoadFramePicture(newPath);
    // Different files can pass: 8000x4000 is fitted to 5792x2896 and then matches a picture stored
    // at that size.
    if (oldPicture->Width() != newPicture->Width() || oldPicture->Height() != newPicture->Height())
        throw Exception("OLD and NEW must have the same size: " + oldPath + " is " +
                        SizeText(*oldPicture) + ", " + newPath + " is " + SizeText(*newPicture));
    if (newPicture->Empty()) throw Exception(newPath + " holds no pixels");
    return {std::move(oldPicture), std::move(newPicture)};
}
