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
TJpegScans FrameOf(std::string_view bytes) {
    const TJpegScans frame = CountJpegScans(bytes);
    if (frame.Width == 0 || frame.Height == 0) throw EInvalidGraphic(kJpegError + "0");
    return frame;
}

int Reduced(std::uint32_t size, unsigned denominator) {
    return static_cast<int>((size + denominator - 1) / denominator);
}

// The decoded size at 1/smallest or, beyond the pixel limit, at the largest reduction that
// fits, as on Linux.
TSize DecodedSize(const TJpegScans& frame, unsigned smallest) {
    for (const unsigned denominator : kJpegScaleDenominators) {
        if (denominator < smallest) continue;
        const TSize size{Reduced(frame.Width, denominator), Reduced(frame.Height, denominator)};
        if (PictureFits(static_cast<std::uint64_t>(size.cx), static_cast<std::uint64_t>(size.cy)))
            return size;
    }
    ThrowPictureTooLarge(static_cast<std::uint64_t>(frame.Width),
                         static_cast<std::uint64_t>(frame.Height));
}

// Decoded whole, or at the smallest reduction that still covers `covering`; a progressive
// picture in its turn, as on Linux. The markers are walked once for all of it.
template <class Work>
auto DecodeInTurn(std::string_view bytes, std::optional<TSize> covering, Work work) {
    const TJpegScans frame = FrameOf(bytes);
    CheckJpegDecodeCost(frame);
    std::unique_lock<std::mutex> turn;
    if (frame.Progressive) turn = TakeProgressiveTurn();
    const unsigned smallest =
        covering ? JpegScaleCovering(static_cast<int>(frame.Width), static_cast<int>(frame.Height),
                                     covering->cx, covering->cy)
                 : 1;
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

}  // namespace

std::unique_ptr<TBitmap> DecodeJpeg(std::string_view bytes) {
    return DecodeInTurn(bytes, std::nullopt, Decode);
}

std::unique_ptr<TBitmap> DecodeJpegCovering(std::string_view bytes, int width, int height) {
    return DecodeInTurn(bytes, TSize{width, height}, Decode);
}

void DecodeJpegInto(std::string_view bytes, TBitmap& target, const TRect& area) {
    DecodeInTurn(bytes, TSize{area.Width(), area.Height()}, [&](IWICBitmapSource* bgr, TSize size) {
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
    const TJpegScans frame = FrameOf(data_);
    const TSize size = DecodedSize(frame, 1);
    width_ = size.cx;
    height_ = size.cy;
    grayscale_ = frame.Components == 1;
    progressive_ = frame.Progressive;
}

std::string EncodeJpeg(const TBitmap& bitmap, int quality) {
    return EncodeWic(bitmap, GUID_ContainerFormatJpeg, quality);
}
