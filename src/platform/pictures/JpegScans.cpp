#include "platform/pictures/JpegScans.h"

#include <string>

#include "platform/system/Errors.h"

namespace {

constexpr std::uint8_t kFrames = 0xC0, kFramesEnd = 0xCF, kHuffmanTables = 0xC4, kExtension = 0xC8,
                       kArithmeticTables = 0xCC, kRestart0 = 0xD0, kRestart7 = 0xD7, kStart = 0xD8,
                       kEnd = 0xD9, kScan = 0xDA, kRestartInterval = 0xDD, kApplication0 = 0xE0,
                       kApplication15 = 0xEF, kComment = 0xFE;

// Segments libjpeg steps over by their length, or refuses: frames and tables, the scan
// header, quantisation, line count and restart interval, application data, comments.
bool HasLength(std::uint8_t code) {
    return (code >= kFrames && code <= kFramesEnd) || (code >= kScan && code <= kRestartInterval) ||
           (code >= kApplication0 && code <= kApplication15) || code == kComment;
}

bool IsFrame(std::uint8_t code) {
    return code >= kFrames && code <= kFramesEnd && code != kHuffmanTables && code != kExtension &&
           code != kArithmeticTables;
}

// Stuffed zeros, restarts and TEM carry nothing and end no run of data.
bool InsideData(std::uint8_t code) {
    return code == 0x00 || code == 0x01 || (code >= kRestart0 && code <= kRestart7);
}

}  // namespace

TJpegScans CountJpegScans(std::string_view bytes) {
    TJpegScans found;
    const auto at = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    if (bytes.size() < 2 || at(0) != 0xFF || at(1) != kStart) return found;
    bool frame = false;
    std::size_t next = 2;
    for (;;) {
        // Whatever comes between segments, scan data included: up to an FF, past fill bytes.
        std::size_t code = bytes.find('\xFF', next);
        while (code < bytes.size() && at(code) == 0xFF) ++code;
        if (code >= bytes.size()) break;
        next = code + 1;
        const std::uint8_t marker = at(code);
        if (InsideData(marker)) continue;
        // The end, or a second start, which libjpeg refuses.
        if (marker == kEnd || marker == kStart) break;
        // Others without a length libjpeg refuses, or passes over while it resynchronises.
        if (!HasLength(marker)) continue;
        if (bytes.size() - next < 2) break;
        const std::size_t length = std::size_t{at(next)} << 8 | at(next + 1);
        if (marker == kScan) ++found.Scans;
        if (IsFrame(marker) && !frame && length >= 7 && bytes.size() - next >= 7) {
            frame = true;
            found.Height = static_cast<std::uint32_t>(at(next + 3) << 8 | at(next + 4));
            found.Width = static_cast<std::uint32_t>(at(next + 5) << 8 | at(next + 6));
            if (length >= 8 && bytes.size() - next >= 8) found.Components = at(next + 7);
            found.Progressive = (marker & 0x03) == 0x02;  // C2, C6, CA, CE
        }
        // libjpeg meets the end of the data inside such a segment and stops there.
        if (length > bytes.size() - next) break;
        next += length < 2 ? 2 : length;
    }
    return found;
}

void CheckJpegDecodeCost(std::string_view bytes) { CheckJpegDecodeCost(CountJpegScans(bytes)); }

void CheckJpegDecodeCost(const TJpegScans& jpeg) {
    const std::uint64_t pixels = std::uint64_t{jpeg.Width} * jpeg.Height;
    if (pixels == 0 || jpeg.Scans <= kMaxScanPixels / pixels) return;
    throw EInvalidGraphic("too costly to decode: " + std::to_string(jpeg.Scans) + " scans of " +
                          std::to_string(jpeg.Width) + " x " + std::to_string(jpeg.Height));
}
