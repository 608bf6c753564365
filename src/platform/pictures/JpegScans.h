#pragma once
#include <cstdint>
#include <string_view>

// Each scan of a JPEG is a pass of the decoder over every block of the picture, at full size
// whatever scale the pixels come out at, and a scan header takes ten bytes: a small file can
// ask for hours. What a picture will cost is judged from its markers before a decoder starts.

// About fifty passes over a 24-megapixel photo: five times what a progressive photo of ten
// scans costs, while a baseline photo of one to three scans passes at any size a camera makes.
inline constexpr std::uint64_t kMaxScanPixels = 50 * std::uint64_t{24'000'000};

struct TJpegScans {
    std::uint32_t Width = 0, Height = 0;  // of the frame; 0 x 0 when there is none
    std::uint32_t Components = 0;         // of the frame: 1 for grey
    bool Progressive = false;             // the frame is a progressive one
    std::uint64_t Scans = 0;
};

// The frame's size and the number of scan headers, found the way libjpeg walks the markers
// (segments stepped over by their length, anything else searched for the next marker) up to
// the end of the picture, never past the end of `bytes`: never fewer scans than a decoder
// starts. Bytes that are no JPEG give no frame and no scans.
TJpegScans CountJpegScans(std::string_view bytes);

// Throws EInvalidGraphic("too costly to decode: N scans of W x H") when the scans times the
// pixels pass kMaxScanPixels.
void CheckJpegDecodeCost(std::string_view bytes);
// The same for what a walk already found.
void CheckJpegDecodeCost(const TJpegScans& jpeg);
