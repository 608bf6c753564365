#pragma once
#include <cstdint>
#include <string>

#include "platform/system/Stream.h"

// The graphic class named in the picture data of the image stream at `offset`, as stored:
// the reader makes an empty JPEG, a metafile and an icon alike an empty bitmap. Empty when
// the stream holds no picture data or a value this walk does not pass over.
std::string StoredGraphicClass(TStream& stream, std::int64_t offset);
