#include "platform/pictures/JpegImage.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/graphics/Resample.h"
#include "platform/pictures/JpegScans.h"
#include "platform/pictures/PictureLimit.h"
#include "platform/pictures/wic/Wic.h"
#include "platform/system/Errors.h"

namespace {

const std::string kJpegError = "JPEG error #";
// What the frame header says, read from the markers before any decoder runs.
struct TJpegFrame {
    int Width = 0, Height = 0, Components = 0;
    bool Progressive = false;
};

std::optional<TJpegFrame> ReadJpegFrame(std::string_view bytes) {
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(bytes[at]); };
    const auto word = [&](std::size_t at) { return byte(at) << 8 | byte(at + 1); };
    if (bytes.size() < 4 || byte(0) != 0xFF || byte(1) != 0xD8) return std::nullopt;
    std::size_t at = 2;
    while (at + 4 <= bytes.size()) {
        if (byte(at) != 0xFF) return std::nullopt;
        const unsigned marker = byte(at + 1);
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
            at += 2;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) return std::nullopt;  // scan before a frame
        const std::size_t length = static_cast<std::size_t>(word(at + 2));
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (length < 8 || at + 10 > bytes.size()) return std::nullopt;
            TJpegFrame header;
            header.Height = word(at + 5);
            header.Width = word(at + 7);
            header.Components = byte(at + 9);
            header.Progressive =
                marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
            return header;
        }
        at += 2 + length;
    }
    return std::nullopt;
}

TJpegFrame FrameOf(std::string_view bytes) {
    const auto frame = ReadJpegFrame(bytes);
    if (!frame || frame->Width <= 0 || frame->Height <= 0) throw EInvalidGraphic(kJpegError + "0");
    return *frame;
}

int Reduced(int size, unsigned denominator) {
    return static_cast<int>((static_cast<unsigned>(size) + denominator - 1) / denominator);
}

// The decoded size at 1/smallest or, beyond the pixel limit, at the largest reduction that
// fits, as on Linux.
TSize DecodedSize(const TJpegFrame& frame, unsigned smallest) {
    for (const unsigned denominator : kJpegScaleDenominators) {
        if (denominator < smallest) continue;
        const TSize size{Reduced(frame.Width, denominator), Reduced(frame.Height, denominator)};
        if (PictureFits(static_cast<std::uint64_t>(size.cx), static_cast<std::uint64_t>(size.cy)))
            return size;
    }
    ThrowPictureTooLarge(static_cast<std::uint64_t>(frame.Width),
                         static_cast<std::uint64_t>(frame.Height));
}

// A progressive picture decodes in its turn, as on Linux.
template <class Work>
auto DecodeInTurn(std::string_view bytes, unsigned smallest, Work work) {
    CheckJpegDecodeCost(bytes);
    const TJpegFrame frame = FrameOf(bytes);
    std::unique_lock<std::mutex> turn;
    if (frame.Progressive) turn = TakeProgressiveTurn();
    const TSize size = DecodedSize(frame, smallest);
    const TWicFrame picture = OpenWicFrame(bytes, kJpegError);
    const ComPtr<IWICBitmapSource> bgr = WicBgr(picture.Frame.Get(), size.cx, size.cy, kJpegError);
    return work(bgr.Get(), size);
}

std::unique_ptr<TBitmap> Decode(IWICBitmapSource* bgr, TSize size) {
    auto bitmap = std::make_unique<TBitmap>(size.cx, size.cy);
    CopyWicRows(bgr, 0, size.cy, *bitmap, 0, kJpegError);
    return bitmap;
}

unsigned ScaleCovering(std::string_view bytes, int width, int height) {
    const TJpegFrame frame = FrameOf(bytes);
    return JpegScaleCovering(frame.Width, frame.Height, width, height);
}

}  // namespace

std::unique_ptr<TBitmap> DecodeJpeg(std::string_view bytes) {
    return DecodeInTurn(bytes, 1, Decode);
}

std::unique_ptr<TBitmap> DecodeJpegCovering(std::string_view bytes, int width, int height) {
    return DecodeInTurn(bytes, ScaleCovering(bytes, width, height), Decode);
}

void DecodeJpegInto(std::string_view bytes, TBitmap& target, const TRect& area) {
    const unsigned scale = ScaleCovering(bytes, area.Width(), area.Height());
    DecodeInTurn(bytes, scale, [&](IWICBitmapSource* bgr, TSize size) {
        // A band of rows at a time, handed over as the resampler asks for them.
        constexpr int kBand = 16;
        TBitmap band(size.cx, kBand);
        int bandStart = 0, bandRows = 0;
        const auto row = [&](int y) -> const std::uint8_t* {
            if (y < bandStart) throw Exception("JPEG rows asked for out of order");
            if (y >= bandStart + bandRows) {
                bandStart = y;
                bandRows = std::min(kBand, size.cy - y);
                CopyWicRows(bgr, bandStart, bandRows, band, 0, kJpegError);
            }
            return band.ScanLine(y - bandStart);
        };
        ResampleInto(size, row, target, area);
        return 0;
    });
}

TJPEGImage::TJPEGImage(std::string jpegBytes) : data_(std::move(jpegBytes)) {
    if (data_.empty()) return;
    const TJpegFrame frame = FrameOf(data_);
    const TSize size = DecodedSize(frame, 1);
    width_ = size.cx;
    height_ = size.cy;
    grayscale_ = frame.Components == 1;
    progressive_ = frame.Progressive;
}

std::string EncodeJpeg(const TBitmap& bitmap, int quality) {
    return EncodeWic(bitmap, GUID_ContainerFormatJpeg, quality);
}
