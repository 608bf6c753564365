#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/graphics/Bitmap.h"

// Decodes a BMP file (file header "BM", info header, colour table, pixel rows): 1, 4, 8, 16,
// 24 and 32 bits per pixel, BI_RGB and BI_BITFIELDS, bottom-up and top-down. Anything else,
// or damaged data, throws EInvalidGraphic("Bitmap image is not valid").
std::unique_ptr<TBitmap> DecodeBmp(std::string_view bytes);

// A 24-bit bottom-up BI_RGB BMP file of the bitmap.
std::string EncodeBmp(const TBitmap& bitmap);
