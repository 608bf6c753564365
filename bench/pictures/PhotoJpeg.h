#pragma once
#include <string>

#include "platform/pictures/JpegImage.h"
#include "support/TestPictures.h"

// A 12-megapixel photo-like picture (gradients, soft blobs, hard edges, grain) as a
// quality-90 JPEG, made once per run.
inline const std::string& PhotoJpeg() {
    static const std::string bytes = EncodeJpeg(*MakePhotoLike(4000, 3000, 1), 90);
    return bytes;
}
