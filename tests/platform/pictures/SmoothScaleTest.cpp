/*
 * Checks smooth scaling of JPEG files, bitmaps and self-drawing graphics to a requested size. For
 * a JPEG, the expected path is to choose a reduction of 1, 2, 4 or 8 that still covers the target,
 * decode at that size and resample the rest. Results are compared with a reference built from the
 * separate decode and Resample calls, or with averages worked out by hand. LargestAllocation
 * bounds the memory a call may take, and scoped limit overrides show when a size is reduced
 * further or refused.
 */
#include "platform/pictures/SmoothScale.h"

#include <gtest/gtest.h>

// clang-format off
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <string>

#include "GraphicError.h"
#include "JpegFixtures.h"
#include "LargestAllocation.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Resample.h"
#include "platform/pictures/JpegImage.h"
#include "platform/pictures/PictureLimit.h"
#include "support/TestPictures.h"

namespace {

TEST(JpegScaleCovering, SmallestReductionThatStillCoversTheTarget) {
    struct Case {
        int storedW, storedH, w, h;
        unsigned denominator;
    };
    // Each side is divided by the denominator and rounded up, and both must reach the target. 4000
    // / 8 = 500 covers 500 but not 501, which needs 4; 4001 / 8 rounds up to 501, so 8 is enough
    // there. For 10 x 3000 to 1 x 1000 the height decides: 750 at 4 is too small, 1500 at 2
    // covers. A target larger than the picture gives 1.
    const Case cases[] = {
        {4000, 3000, 1440, 1080, 2},  // 1000 x 750 would be too small
        {4000, 3000, 400, 300, 8},   {4000, 3000, 500, 375, 8},   {4000, 3000, 501, 375, 4},
        {4000, 3000, 1000, 750, 4},  {4000, 3000, 3999, 2999, 1}, {4000, 3000, 4000, 3000, 1},
        {4000, 3000, 8000, 6000, 1}, {4001, 3001, 501, 376, 8},  // eighths round up
        {4000, 3000, 2000, 10, 2},   {10, 3000, 1, 1000, 2},      {1, 1, 1, 1, 8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JpegScaleCovering(c.storedW, c.storedH, c.w, c.h), c.denominator)
            << c.storedW << " x " << c.storedH << " to " << c.w << " x " << c.h;
}

// The reduced decode, resampled, looks like the whole decode resampled, for every kind of
// file, while it never takes memory for the picture at full size.
TEST(SmoothScaled, JpegDecodedSmallLooksLikeTheWholeDecodeResampled) {
    const auto source = MakePhotoLike(800, 600, 7);
    const std::size_t fullBitmap = 800 * 600 * 3;
    struct Case {
        int w, h;
        std::size_t largestBelow;
    };
    // The reduced bitmaps are 100 x 75, 200 x 150 and 400 x 300, taking 22500, 90000 and 360000
    // bytes against bounds of 45000, 180000 and 720000. 640 x 480 is not covered by half size, so
    // the full 1440000 bytes are allowed there; the + 1 lets the strict comparison accept exactly
    // that.
    const Case cases[] = {{90, 60, fullBitmap / 32},
                          {180, 135, fullBitmap / 8},
                          {390, 300, fullBitmap / 2},
                          {640, 480, fullBitmap + 1}};
    for (JpegKind kind :
         {JpegKind::Colour, JpegKind::Progressive, JpegKind::Grey, JpegKind::Cmyk}) {
        const TJPEGImage jpeg(MakeJpeg(*source, kind, 90));
        TBitmap whole(1, 1);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << int(kind) << ": " << c.w << " x " << c.h);
            std::unique_ptr<TBitmap> scaled;
            // The result is assigned inside the measured call, so the target bitmap counts towards
            // the bound as well.
            EXPECT_LT(LargestAllocation([&] { scaled = SmoothScaled(jpeg, c.w, c.h); }),
                      c.largestBelow);
            ASSERT_EQ(scaled->Width(), c.w);
            ASSERT_EQ(scaled->Height(), c.h);
            TBitmap reference(c.w, c.h);
            Resample(*DecodeJpeg(jpeg.Data()), reference);
            // A reduced decode rounds differently from averaging full-size pixels, so a small mean
            // difference is accepted instead of equality.
            EXPECT_LT(MeanChannelDifference(*scaled, reference), 1.5);
        }
    }
}

// Onto an area of a frame, a row at a time, the pixels are those of the scaled bitmap, and
// nothing around the area changes.
TEST(SmoothScaled, IntoAnAreaEqualsTheScaledBitmap) {
    const auto source = MakePhotoLike(203, 151, 3);
    for (JpegKind kind :
         {JpegKind::Colour, JpegKind::Progressive, JpegKind::Grey, JpegKind::Cmyk}) {
        const TJPEGImage jpeg(MakeJpeg(*source, kind, 90));
        // The three sizes take different paths: 60 x 45 uses half size, 102 x 76, because a
        // quarter is only 51 wide; 203 x 151 is the picture's own size; 300 x 80 grows the width
        // while shrinking the height.
        for (const TSize size : {TSize{60, 45}, TSize{203, 151}, TSize{300, 80}}) {
            SCOPED_TRACE(testing::Message() << int(kind) << ": " << size.cx << " x " << size.cy);
            const auto scaled = SmoothScaled(jpeg, size.cx, size.cy);
            // The area starts at 4, 1, which leaves margins of 4 left, 3 right, 1 above and 2
            // below, so a write past any edge changes the fill colour there.
            TBitmap frame(size.cx + 7, size.cy + 3);
            frame.Canvas().Brush.Color = 0x203040;
            frame.Canvas().FillRect({0, 0, frame.Width(), frame.Height()});
            TBitmap expected(frame.Width(), frame.Height());
            expected.Canvas().Draw(0, 0, frame);
            expected.Canvas().CopyRect({4, 1, 4 + size.cx, 1 + size.cy}, *scaled,
                                       {0, 0, size.cx, size.cy});
            SmoothScaleInto(jpeg, frame, {4, 1, 4 + size.cx, 1 + size.cy});
            // A mean of exactly 0 means that no channel differs, in the area or in the margins.
            EXPECT_EQ(MeanChannelDifference(frame, expected), 0.0);
            const auto whole = DecodeJpegCovering(jpeg.Data(), size.cx, size.cy);
            TBitmap reference(size.cx, size.cy);
            Resample(*whole, reference);
            EXPECT_EQ(MeanChannelDifference(*scaled, reference), 0.0);
        }
    }
}

// Draws itself pixel by pixel at its own size: 10, 100, 250 in every channel.
class ThreeGreys final : public TGraphic {
  public:
    int Width() const override { return 3; }
    int Height() const override { return 1; }
    void Draw(TCanvas& canvas, const TRect& dest) const override {
        // Only the top-left corner of dest is used; the picture is not stretched to its width or
        // height.
        const int greys[] = {10, 100, 250};
        for (int x = 0; x < 3; ++x) {
            canvas.Brush.Color = 0x010101 * greys[x];
            canvas.FillRect({dest.Left + x, dest.Top, dest.Left + x + 1, dest.Top + 1});
        }
    }
    std::string_view ClassName() const override { return "ThreeGreys"; }
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<ThreeGreys>(); }
};

// 3 pixels to 2 weigh 1.5 source pixels each: (2 * 10 + 100) / 3 and (100 + 2 * 250) / 3.
TEST(SmoothScaled, BitmapsAndOtherGraphicsAreAreaAveraged) {
    TBitmap bitmap(3, 1);
    const ThreeGreys drawn;
    drawn.Draw(bitmap.Canvas(), {0, 0, 3, 1});
    for (const TGraphic* graphic :
         {static_cast<const TGraphic*>(&bitmap), static_cast<const TGraphic*>(&drawn)}) {
        const auto scaled = SmoothScaled(*graphic, 2, 1);
        ASSERT_EQ(scaled->Width(), 2);
        // The averages are 120 / 3 = 40, or 0x28, and 600 / 3 = 200, or 0xC8. Both graphics hold
        // the same pixels, so they must give the same result.
        EXPECT_EQ(BitmapPixel(*scaled, 0, 0), 0x282828u) << graphic->ClassName();
        EXPECT_EQ(BitmapPixel(*scaled, 1, 0), 0xC8C8C8u) << graphic->ClassName();
    }
}

TEST(SmoothScaled, NoWidthOrHeightGivesAnEmptyBitmap) {
    const TJPEGImage jpeg(EncodeJpeg(*MakeGradient(16, 16)));
    const auto bitmap = MakeGradient(16, 16);
    // One side of zero or less empties both: 0 x 10 must give 0 x 0, not a bitmap ten rows high.
    const int sizes[][2] = {{0, 10}, {10, 0}, {-5, 3}, {3, -5}, {0, 0}};
    for (const TGraphic* graphic :
         {static_cast<const TGraphic*>(&jpeg), static_cast<const TGraphic*>(bitmap.get())})
        for (const auto& size : sizes) {
            const auto scaled = SmoothScaled(*graphic, size[0], size[1]);
            EXPECT_EQ(scaled->Width(), 0) << size[0] << " x " << size[1];
            EXPECT_EQ(scaled->Height(), 0) << size[0] << " x " << size[1];
        }
}

TEST(SmoothScaled, SizeOverThePixelLimitIsRefusedBeforeItsMemoryIsTaken) {
    // The limit applies to the requested size here: the 16 x 16 source has 256 pixels and is still
    // accepted. 10 x 10 is exactly 100 and passes, while 11 x 10 must fail before its 330 bytes of
    // pixels are taken.
    const TPictureLimitOverride limit(100);
    const auto bitmap = MakeGradient(16, 16);
    EXPECT_EQ(GraphicError([&] { SmoothScaled(*bitmap, 10, 10); }), "");
    std::string message;
    EXPECT_LT(
        LargestAllocation([&] { message = GraphicError([&] { SmoothScaled(*bitmap, 11, 10); }); }),
        11u * 10 * 3);
    EXPECT_EQ(message, "Picture too large: 11 x 10 pixels (limit 100)");
}

TEST(SmoothScaled, JpegKeepsThePixelLimitAndLibjpegsMemoryCap) {
    const std::string bytes = MakeJpeg(*MakeGradient(67, 45), JpegKind::Colour);
    const TJPEGImage jpeg(bytes);
    {
        // 30 x 20 asks for 1/2, 34 x 23 = 782 pixels: the decode drops to 1/4 rather than fail.
        const TPictureLimitOverride limit(781);
        // At a quarter the picture is 17 x 12, 204 pixels, smaller than the target and so enlarged
        // afterwards. The bound is the 2346 bytes that the half-size bitmap would need.
        EXPECT_LT(LargestAllocation([&] { SmoothScaled(jpeg, 30, 20); }), 782u * 3);
    }
    {
        // Even an eighth, 9 x 6, has 54 pixels, so no reduction is left to fall back on. The
        // message names the stored size, not the reduced one.
        const TPictureLimitOverride limit(53);
        EXPECT_EQ(GraphicError([&] { SmoothScaled(jpeg, 8, 6); }),
                  "Picture too large: 67 x 45 pixels (limit 53)");
    }
    // Progressive pictures keep every coefficient at full size whatever the scale.
    std::string huge = MakeJpeg(*MakeGradient(16, 16), JpegKind::Progressive);
    // After the marker come two bytes of length and one of precision, so the height is at 5 and
    // the width at 7. One component at 10000 x 10000 needs that many two-byte coefficients, 200
    // million bytes, although the file holds data for only 16 x 16.
    const std::size_t sof = FindMarker(huge, 0xC2);
    PutBigEndian16(huge, sof + 5, 10000);
    PutBigEndian16(huge, sof + 7, 10000);
    const TJPEGImage tooMuch(huge);
    EXPECT_EQ(GraphicError([&] { SmoothScaled(tooMuch, 100, 100); }),
              "JPEG error #" + std::to_string(JERR_NO_BACKING_STORE));
}

}  // namespace
