/*
 * Exercises the JPEG and PNG functions from outside, using pictures and byte strings made here.
 * Gradients go through encode and decode: JPEG results are compared within a tolerance, PNG
 * results exactly. Hand-built JPEG headers without picture data check what can be told before
 * decoding, and the reduction chosen under a lowered limit. Damaged or costly inputs must end in
 * EInvalidGraphic with a text that names the kind of failure.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/graphics/Canvas.h"
#include "platform/pictures/JpegImage.h"
#include "platform/pictures/PictureLimit.h"
#include "platform/pictures/PngFile.h"
#include "platform/system/Errors.h"

using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// A smooth picture, which JPEG keeps close.
std::unique_ptr<TBitmap> Gradient(int width, int height) {
    auto bitmap = std::make_unique<TBitmap>(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = bitmap->ScanLine(y) + 3 * x;
            // The casts wrap beyond 255, which would put a sharp edge into the picture: the first
            // channel stays smooth up to 108 columns (40 + 2 * 107 = 254), the second up to 66
            // rows (60 + 3 * 65 = 255).
            p[0] = static_cast<std::uint8_t>(40 + 2 * x);
            p[1] = static_cast<std::uint8_t>(60 + 3 * y);
            p[2] = 200;
        }
    return bitmap;
}

// Walks both bitmaps by the size of the first, so callers must check that the sizes agree
// beforehand. The bytes are widened to int before subtraction, so negative differences survive
// until abs.
int LargestDifference(const TBitmap& a, const TBitmap& b) {
    int largest = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int i = 0; i < 3 * a.Width(); ++i)
            largest = std::max(largest, std::abs(a.ScanLine(y)[i] - b.ScanLine(y)[i]));
    return largest;
}

// Only what the frame header says: SOI, then a frame marker with the size and components.
std::string FrameOnly(unsigned marker, int width, int height, int components) {
    std::string bytes = "\xFF\xD8\xFF\xE0";
    // The explicit count is needed because the literal contains zero bytes, at which a plain
    // conversion would stop. The segment's length of 4 includes its own two bytes.
    bytes += std::string("\x00\x04\x00\x00", 4);  // an empty application segment
    bytes += '\xFF';
    bytes += static_cast<char>(marker);
    // The length counts itself (2), precision (1), height and width (2 each) and the component
    // count (1), then three bytes per component: 17 for three, 11 for one.
    const int length = 8 + 3 * components;
    for (const int v : {length >> 8, length & 0xFF, 8, height >> 8, height & 0xFF, width >> 8,
                        width & 0xFF, components})
        bytes += static_cast<char>(v);
    // Each component has a number from 1, sampling 1 x 1 and quantization table 0; the braces
    // build a three-character string that keeps the zero.
    for (int c = 0; c < components; ++c) bytes += std::string{static_cast<char>(c + 1), 0x11, 0};
    return bytes;
}

}  // namespace

TEST(WicCodec, JpegComesBackCloseAtItsSizeAndReduced) {
    const auto gradient = Gradient(64, 48);
    const TBitmap& source = *gradient;
    const std::string jpeg = EncodeJpeg(source, 95);
    ASSERT_THAT(jpeg, StartsWith("\xFF\xD8"));
    const TJPEGImage image(jpeg);
    EXPECT_EQ(image.Width(), 64);
    EXPECT_EQ(image.Height(), 48);
    EXPECT_FALSE(image.ProgressiveEncoding());
    EXPECT_FALSE(image.Grayscale());
    const auto decoded = DecodeJpeg(jpeg);
    ASSERT_EQ(decoded->Width(), 64);
    ASSERT_EQ(decoded->Height(), 48);
    EXPECT_LE(LargestDifference(source, *decoded), 16);

    // 16 x 12 is covered by a quarter of the picture.
    const auto reduced = DecodeJpegCovering(jpeg, 16, 12);
    EXPECT_EQ(reduced->Width(), 16);
    EXPECT_EQ(reduced->Height(), 12);

    // Shrunk from a reduced decode, and grown from the whole picture, read in bands.
    for (const TRect area : {TRect{2, 4, 18, 16}, TRect{10, 0, 110, 90}}) {
        TBitmap target(120, 100);
        DecodeJpegInto(jpeg, target, area);
        // The middle of the area holds the middle of the picture.
        const TPoint centre{(area.Left + area.Right) / 2, (area.Top + area.Bottom) / 2};
        const std::uint8_t* middle = target.ScanLine(centre.Y) + 3 * centre.X;
        // At column 32, row 24 the gradient holds 104, 132 and 200.
        const std::uint8_t* expected = source.ScanLine(24) + 3 * 32;
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(middle[c], expected[c], 12) << c;
    }
}

TEST(WicCodec, PngComesBackExactly) {
    const auto gradient = Gradient(33, 17);
    const TBitmap& source = *gradient;
    const auto decoded = DecodePng(EncodePng(source));
    ASSERT_EQ(decoded->Width(), 33);
    ASSERT_EQ(decoded->Height(), 17);
    EXPECT_EQ(LargestDifference(source, *decoded), 0);
}

TEST(WicCodec, HeaderTellsKindAndSizeBeforeAnyDecode) {
    const struct {
        unsigned marker;
        int components;
        bool progressive, grey;
    } cases[] = {{0xC0, 3, false, false},
                 {0xC2, 3, true, false},
                 {0xC2, 1, true, true},
                 {0xC1, 1, false, true}};
    for (const auto& c : cases) {
        // The bytes end after the frame header, so the constructor must get by without any scan.
        // Progressive follows from marker 0xC2 and grey from a single component, independently of
        // each other.
        const TJPEGImage image(FrameOnly(c.marker, 4000, 3000, c.components));
        EXPECT_EQ(image.Width(), 4000) << c.marker;
        EXPECT_EQ(image.Height(), 3000) << c.marker;
        EXPECT_EQ(image.ProgressiveEncoding(), c.progressive) << c.marker;
        EXPECT_EQ(image.Grayscale(), c.grey) << c.marker;
    }
    // Past the limit, the largest reduction that fits, as on Linux.
    const TPictureLimitOverride limit(1'000'000);
    const TJPEGImage reduced(FrameOnly(0xC0, 4000, 3000, 3));
    EXPECT_EQ(reduced.Width(), 1000);
    EXPECT_EQ(reduced.Height(), 750);
}

TEST(WicCodec, DamagedPicturesThrowTheirKindOfError) {
    // Exceptions of other types pass through and fail the test, so a returned text also proves the
    // type.
    const auto message = [](auto decode) {
        try {
            decode();
        } catch (const EInvalidGraphic& error) {
            return std::string(error.what());
        }
        return std::string("no error");
    };
    EXPECT_THAT(message([] { TJPEGImage image("\xFF\xD8\xFF"); }), StartsWith("JPEG error #"));
    std::string cut = EncodeJpeg(*Gradient(64, 48));
    cut.resize(cut.size() / 3);
    EXPECT_THAT(message([&] { DecodeJpeg(cut); }), StartsWith("JPEG error #"));
    // 11 scans of 11000 x 11000 pass the budget of 50 passes over 24 megapixels.
    std::string costly = FrameOnly(0xC2, 11000, 11000, 1);
    for (int scan = 0; scan < 11; ++scan)
        costly += std::string("\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00", 10);
    EXPECT_EQ(message([&] { DecodeJpeg(costly); }),
              "too costly to decode: 11 scans of 11000 x 11000");
    // The signature is right and what follows is not a chunk, so the failure comes after the
    // signature check.
    EXPECT_THAT(message([] { DecodePng("\x89PNG\r\n\x1a\n broken"); }),
                HasSubstr("PNG image is not valid"));
}
