/*
 * Checks how a picture, a caption and a logo are placed on the screen, first as plain geometry and
 * then in composed bitmaps. PlacePicture, CaptionOrigin and LogoOrigin are compared with worked
 * tables. ComposeFrame is given an image and settings, and leaves in the image a frame of the
 * screen's size, which the tests then probe pixel by pixel. Solid colours that differ from the
 * background let a single pixel tell whether it belongs to the picture, the caption or neither.
 */
#include "saver/FrameComposer.h"

#include <gtest/gtest.h>

#include "platform/system/Errors.h"
#include "platform/text/TextOut.h"
#include "support/HeadlessApp.h"

namespace {

const TSize kScreen{1024, 768};

}  // namespace

// The smaller of the two ratios sets the size, and without stretching a picture is only ever
// shrunk. For 300 x 200 stretched, 1024 / 300 = 3.41 is below 768 / 200 = 3.84, so the width is
// filled and the height is 200 * 1024 / 300 = 682.67, rounded to 683. Exact halves go to the even
// number. The origin is half the space left over, with the fraction dropped: (768 - 683) / 2 = 42.
TEST(FrameComposer, PlacesPicturesOnTheScreenAsTheTableSays) {
    const struct {
        TSize picture;
        bool stretch;
        TSize size;
        TPoint origin;
    } cases[] = {
        {{800, 600}, true, {1024, 768}, {0, 0}},  // equal ratios: the height is fitted
        {{300, 200}, false, {300, 200}, {362, 284}},
        {{300, 200}, true, {1024, 683}, {0, 42}},  // 682.67
        {{1600, 900}, false, {1024, 576}, {0, 96}},
        {{2048, 1365}, false, {1024, 682}, {0, 43}},  // 682.5 to the even 682
        {{2048, 1367}, false, {1024, 684}, {0, 42}},  // 683.5 to the even 684
        {{640, 960}, true, {512, 768}, {256, 0}},
        {{1024, 768}, false, {1024, 768}, {0, 0}},
        {{1025, 10}, false, {1024, 10}, {0, 379}},  // 9.99 rounds up
        {{10, 769}, false, {10, 768}, {507, 0}},
        {{2000, 0}, true, {1024, 0}, {0, 384}},
        {{0, 10}, true, {0, 768}, {512, 0}},
    };
    for (const auto& c : cases) {
        const TPicturePlacement p = PlacePicture(c.picture, kScreen, c.stretch);
        EXPECT_EQ(p.Size, c.size) << c.picture.Width() << " x " << c.picture.Height();
        EXPECT_EQ(p.Origin, c.origin) << c.picture.Width() << " x " << c.picture.Height();
    }
    // The failure belongs to stretching alone: unstretched, an empty picture keeps its size of 0 x
    // 0.
    EXPECT_THROW(PlacePicture({0, 0}, kScreen, true), Exception) << "0 / 0 cannot be fitted";
    EXPECT_EQ(PlacePicture({0, 0}, kScreen, false).Size, (TSize{0, 0}));
}

TEST(FrameComposer, CaptionAndLogoCorners) {
    // Half the caption's width is cut to a whole number before it is subtracted: 512 - 100 = 412,
    // where (1024 - 201) / 2 would give 411.
    EXPECT_EQ(CaptionOrigin(kScreen, {201, 16}), (TPoint{412, 752}));
    EXPECT_EQ(CaptionOrigin(kScreen, {1500, 30}), (TPoint{-238, 738})) << "cut at both sides";
    const TSize logo{120, 40};
    const TPoint stored{7, 9};
    // Layouts 1 to 4 are the corners, with the right edge at 1024 - 120 = 904 and the bottom at
    // 768 - 40 = 728. Any other number tried here falls back to the stored point.
    const struct {
        int layout;
        TPoint at;
    } cases[] = {{1, {0, 0}}, {2, {904, 0}}, {3, {0, 728}}, {4, {904, 728}},
                 {0, stored}, {5, stored},   {-1, stored}};
    for (const auto& c : cases)
        EXPECT_EQ(LogoOrigin(c.layout, kScreen, logo, stored), c.at) << c.layout;
}

TEST(FrameComposer, FramesThePictureOnTheBackground) {
    TSSFileLocations settings;
    settings.Background = clBlue;
    TImage image;
    image.Picture.SetGraphic(SolidBitmap(30, 20, clRed));
    ComposeFrame(image, settings, {100, 60});
    const TBitmap* frame = dynamic_cast<const TBitmap*>(image.Picture.Graphic());
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->Width(), 100);
    ASSERT_EQ(frame->Height(), 60);
    // Own size, at (35, 20)-(65, 40).
    const struct {
        // The probes come in pairs across an edge: column 64 is the last of the picture and column
        // 65 the first of the background, so a shift by one pixel shows.
        int x, y;
        TColor colour;
    } probes[] = {{35, 20, clRed},  {64, 39, clRed},  {34, 20, clBlue}, {65, 39, clBlue},
                  {35, 19, clBlue}, {64, 40, clBlue}, {0, 0, clBlue},   {99, 59, clBlue}};
    for (const auto& p : probes)
        EXPECT_EQ(PixelAt(*frame, p.x, p.y), p.colour) << p.x << "," << p.y;

    settings.lStretch = true;
    // The first call replaced the picture with the composed frame, so the picture is set again and
    // the frame pointer fetched anew. The scale is now 60 / 20 = 3, below 100 / 30 = 3.33.
    image.Picture.SetGraphic(SolidBitmap(30, 20, clRed));
    ComposeFrame(image, settings, {100, 60});
    frame = dynamic_cast<const TBitmap*>(image.Picture.Graphic());
    // Fitted: 90 x 60 at (5, 0); a solid picture stays solid through the filter.
    EXPECT_EQ(PixelAt(*frame, 5, 0), clRed);
    EXPECT_EQ(PixelAt(*frame, 94, 59), clRed);
    EXPECT_EQ(PixelAt(*frame, 4, 30), clBlue);
    EXPECT_EQ(PixelAt(*frame, 95, 30), clBlue);
}

TEST(FrameComposer, TheCaptionRestsOnTheBottomEdgeInTheMiddle) {
    TSSFileLocations settings;
    settings.Background = clBlack;
    settings.Text = "Summer";
    settings.TextFont.SetSize(20);
    settings.TextFont.Color = clYellow;
    settings.TextFont.Style = 1 << fsBold;  // not applied
    TImage image;
    // Picture and background are both black, so every other pixel must be caption ink.
    image.Picture.SetGraphic(SolidBitmap(10, 10, clBlack));
    const TSize screen{400, 300};
    ComposeFrame(image, settings, screen);
    const auto& frame = dynamic_cast<const TBitmap&>(*image.Picture.Graphic());

    // The expected box is measured with the caption's name and size but without the bold style.
    TFont font;
    font.SetSize(20);
    font.Name = settings.TextFont.Name;
    const TSize extent = TextExtent(font, "Summer");
    const TRect box = TRect::At({200 - extent.Width() / 2, 300 - extent.Height()}, extent);
    int inside = 0, yellow = 0;
    // The bounds start inside out, so the first ink pixel sets all four sides. Right and bottom
    // lie one past the ink.
    TRect ink{screen.Width(), screen.Height(), 0, 0};
    for (int y = 0; y < screen.Height(); ++y)
        for (int x = 0; x < screen.Width(); ++x) {
            const TColor c = PixelAt(frame, x, y);
            if (c == clBlack) continue;
            const bool in = box.Contains({x, y});
            EXPECT_TRUE(in) << "ink outside the caption's box at " << x << "," << y;
            inside += in;
            yellow += c == clYellow;
            ink = {std::min(ink.Left, x), std::min(ink.Top, y), std::max(ink.Right, x + 1),
                   std::max(ink.Bottom, y + 1)};
        }
    // A frame without ink would pass the loop above, so these lower limits are what prove that a
    // caption was drawn.
    EXPECT_GT(inside, 50);
    EXPECT_GT(yellow, 10) << "drawn in the font's colour";
    // At the font's size: the ink spans most of the box.
    EXPECT_GT(ink.Width(), box.Width() * 3 / 4);
    EXPECT_GT(ink.Height(), box.Height() / 2);
}

// With no graphic the picture's size counts as 0 x 0, which PlacePicture refuses when stretching.
// ComposeFrame must still give a full frame in both modes.
TEST(FrameComposer, APictureWithoutAGraphicGetsTheBackgroundAndTheCaption) {
    for (const bool stretch : {false, true}) {
        TSSFileLocations settings;
        settings.Background = clNavy;
        settings.lStretch = stretch;  // fitting 0 x 0 would divide by zero
        settings.Text = "Caption";
        settings.TextFont.Color = clYellow;
        TImage image;
        ComposeFrame(image, settings, {100, 60});
        const TGraphic* frame = image.Picture.Graphic();
        ASSERT_NE(frame, nullptr);
        const auto& bitmap = dynamic_cast<const TBitmap&>(*frame);
        EXPECT_EQ(bitmap.Width(), 100);
        EXPECT_EQ(PixelAt(bitmap, 50, 20), clNavy);
        int yellow = 0;
        for (int x = 0; x < 100; ++x)
            for (int y = 40; y < 60; ++y) yellow += PixelAt(bitmap, x, y) == clYellow;
        EXPECT_GT(yellow, 10) << "the caption along the bottom";
    }
}
