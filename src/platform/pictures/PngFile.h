#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/graphics/Bitmap.h"

// PNG files for the tools; alpha is dropped. Throws EInvalidGraphic on bad data.
std::unique_ptr<TBitmap> DecodePng(std::string_view bytes);
std::string EncodePng(const TBitmap& bitmap);
