#include <string>

#include "Render.h"
#include "platform/pictures/ImageFile.h"
#include "platform/system/Errors.h"

namespace {
std::string SizeText(const TBitmap& b) {
    return std::to_string(b.Width()) + "x" + std::to_string(b.Height());
}
}  // namespace

std::pair<std::unique_ptr<TBitmap>, std::unique_ptr<TBitmap>> LoadPicturePair(
    const std::string& oldPath, const std::string& newPath) {
    auto oldPicture = LoadImageFile(oldPath);
    auto newPicture = LoadImageFile(newPath);
    if (oldPicture->Width() != newPicture->Width() || oldPicture->Height() != newPicture->Height())
        throw Exception("OLD and NEW must have the same size: " + oldPath + " is " +
                        SizeText(*oldPicture) + ", " + newPath + " is " + SizeText(*newPicture));
    if (newPicture->Empty()) throw Exception(newPath + " holds no pixels");
    return {std::move(oldPicture), std::move(newPicture)};
}
