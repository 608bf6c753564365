// What every JPEG codec shares: the scales, the progressive turn and the picture's own
// members; the decoding itself is libjpeg/JpegCodec.cpp on Linux, wic/JpegCodec.cpp on
// Windows.
#include "platform/pictures/JpegImage.h"

#include <cstdint>
#include <iterator>

namespace {

// A progressive decode holds the coefficients of the whole picture (packed, some 15 to 25 MB
// at 18 megapixels): one at a time keeps two of them from adding up.
std::mutex progressiveTurn;

}  // namespace

unsigned JpegScaleCovering(int imageWidth, int imageHeight, int width, int height) {
    const auto covers = [](int stored, int wanted, unsigned denominator) {
        return std::int64_t{wanted} * denominator <= std::int64_t{stored} + denominator - 1;
    };
    for (auto d = std::rbegin(kJpegScaleDenominators); d != std::rend(kJpegScaleDenominators); ++d)
        if (covers(imageWidth, width, *d) && covers(imageHeight, height, *d)) return *d;
    return 1;
}

std::unique_lock<std::mutex> TakeProgressiveTurn() {
    return std::unique_lock<std::mutex>(progressiveTurn);
}

TJPEGImage::~TJPEGImage() = default;

const TBitmap& TJPEGImage::Bitmap() const {
    if (!decoded_) decoded_ = data_.empty() ? std::make_unique<TBitmap>() : DecodeJpeg(data_);
    return *decoded_;
}

void TJPEGImage::Draw(TCanvas& canvas, const TRect& dest) const {
    if (Empty()) return;
    Bitmap().Draw(canvas, dest);
}

std::unique_ptr<TGraphic> TJPEGImage::Clone() const {
    auto copy = std::make_unique<TJPEGImage>(data_);
    if (decoded_) {
        copy->decoded_ = std::make_unique<TBitmap>();
        copy->decoded_->Assign(*decoded_);
    }
    return copy;
}
