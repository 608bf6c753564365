#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/graphics/Graphic.h"
#include "platform/system/Stream.h"

// The data of a picture ("Picture.Data"): the graphic class name, then the graphic's own
// bytes. "TJPEGImage" and "TBitmap" store their file behind a 4-byte length, "TMetafile"
// behind a length that counts itself, "TIcon" as the rest of the data.

// Decodes `size` bytes of picture data at the stream position (the caller has checked
// they are there) and leaves the position after them. JPEG and bitmap files become their
// graphic, an empty file or an icon or metafile an empty picture, any other class no
// graphic (null).
std::unique_ptr<TGraphic> ReadPictureData(TStream& stream, std::int64_t size);

// The inverse: picture data holding `fileBytes` as a graphic of `graphicClass`.
std::string PictureDataPayload(std::string_view graphicClass, std::string_view fileBytes);
