#pragma once
#include <memory>
#include <string>

#include "platform/graphics/Bitmap.h"

// Reads a PNG, BMP or JPEG file, recognised by its first bytes, and decodes it into a
// bitmap. Throws Exception with a message naming the file when it cannot be read or is
// none of these.
std::unique_ptr<TBitmap> LoadImageFile(const std::string& path);
// Writes PNG, or BMP when the name ends in ".bmp".
void SaveImageFile(const std::string& path, const TBitmap& bitmap);
