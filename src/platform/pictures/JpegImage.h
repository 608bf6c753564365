#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Graphic.h"

// A JPEG picture: the header is parsed when the bytes are handed in, the pixels are
// decoded the first time the picture is drawn (or its bitmap is asked for). Pictures over
// the pixel limit (PictureLimit.h) are decoded at 1/2, 1/4 or 1/8 of their size, the
// largest that fits.
class TJPEGImage final : public TGraphic {
  public:
    // Throws EInvalidGraphic("JPEG error #N") with libjpeg's message code for a bad header,
    // or "Picture too large: ..." when even 1/8 does not fit. No bytes at all make an
    // empty picture.
    explicit TJPEGImage(std::string jpegBytes);
    ~TJPEGImage() override;

    // The size as decoded (smaller than the header's when scaled down), so that it always
    // matches Bitmap().
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    bool Grayscale() const { return grayscale_; }
    bool ProgressiveEncoding() const { return progressive_; }
    const std::string& Data() const { return data_; }

    // The decoded pixels (24-bit, grey-scale pictures too); decodes on first use and
    // throws EInvalidGraphic when the data is damaged beyond the header.
    const TBitmap& Bitmap() const;

    void Draw(TCanvas& canvas, const TRect& dest) const override;
    std::string_view ClassName() const override { return "TJPEGImage"; }
    std::unique_ptr<TGraphic> Clone() const override;

  private:
    std::string data_;
    int width_ = 0;
    int height_ = 0;
    bool grayscale_ = false;
    bool progressive_ = false;
    mutable std::unique_ptr<TBitmap> decoded_;
};

// Decodes a whole JPEG into 24-bit rows (grey-scale and CMYK pictures too), at the size
// TJPEGImage reports; damaged data throws EInvalidGraphic("JPEG error #N"). Missing scan
// data is filled in, as libjpeg does, and is no error. A picture too costly to decode
// (JpegScans.h) throws before any decoding, here and in every decode below.
std::unique_ptr<TBitmap> DecodeJpeg(std::string_view bytes);

// The reductions a picture is decoded at, as the denominator of its size: those libjpeg
// decodes directly, largest first; the Windows codec keeps to them, so that both give the
// same sizes.
inline constexpr unsigned kJpegScaleDenominators[] = {1, 2, 4, 8};

// The smallest reduction libjpeg decodes directly, as its denominator (1, 2, 4 or 8), that
// still gives at least width x height from a picture stored at imageWidth x imageHeight
// (libjpeg rounds the reduced size up).
unsigned JpegScaleCovering(int imageWidth, int imageHeight, int width, int height);

// DecodeJpeg at the scale JpegScaleCovering chooses, or smaller still where that would pass
// the pixel limit: a picture about to be shrunk to width x height need not be decoded whole.
std::unique_ptr<TBitmap> DecodeJpegCovering(std::string_view bytes, int width, int height);

// The picture fitted onto `area` of `target` through ResampleInto, decoded at the scale
// DecodeJpegCovering takes and handed over a row at a time: no bitmap of the decoded picture
// is ever made. Damaged data throws as DecodeJpeg does, with `area` part drawn.
void DecodeJpegInto(std::string_view bytes, TBitmap& target, const TRect& area);

// Progressive pictures decode one at a time, in the turn this hands out: their decode holds
// every coefficient of the picture (about 3 bytes a pixel). Holding it keeps them waiting.
std::unique_lock<std::mutex> TakeProgressiveTurn();

// `jpeg` with the same coefficients, so the same pixels, stored as a baseline JPEG (whose
// decoder needs only a few rows at a time) with its markers kept. Damaged data throws
// EInvalidGraphic("JPEG error #N").
std::string BaselineJpeg(std::string_view jpeg);

// Encodes a bitmap as a baseline JPEG (fixtures, demo content and tools).
std::string EncodeJpeg(const TBitmap& bitmap, int quality = 90);
