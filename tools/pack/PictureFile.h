#pragma once
#include <cstdint>
#include <string>

// How pictures are made ready for a saver file.
struct PictureOptions {
    int MaxWidth = 0;  // 0: no limit
    int MaxHeight = 0;
    bool KeepOrientation = false;     // store the camera's orientation tag instead of applying it
    int Quality = 90;                 // of the JPEGs the tool encodes
    std::uint32_t BackgroundRgb = 0;  // 0xRRGGBB that transparent pixels are laid on
};

// A picture as the saver file stores it: the graphic class and the file bytes.
struct StoredPicture {
    std::string GraphicClass;  // "TJPEGImage" or "TBitmap"
    std::string Bytes;
};

// Any picture file libvips reads, upright and within the size limit. A JPEG or BMP that
// needs no change is kept byte for byte; anything else becomes a JPEG. Throws Exception
// naming `path` when the file cannot be read, is cut short, is no picture or is a JPEG too
// costly to decode (JpegScans.h). Transparent pixels are laid on the background colour.
StoredPicture PreparePicture(const std::string& path, const PictureOptions& options);

// The logo, at its own size. One with an alpha channel becomes a 24-bit bitmap whose
// transparent pixels and bottom-left corner (where the saver reads the transparent colour)
// take a colour none of its other pixels has; `keyed` tells whether that was done.
StoredPicture PrepareLogo(const std::string& path, const PictureOptions& options, bool& keyed);

// When the picture was taken, as "YYYY:MM:DD HH:MM:SS": the camera's record, or the
// file's modification time when there is none.
std::string DateTaken(const std::string& path);

// "WxH" with both numbers positive; throws Exception otherwise.
void ParseMaxSize(const std::string& text, PictureOptions& options);
