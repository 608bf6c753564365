/*
 * Renders a transition frame from two RGB pictures through RenderTransitionFrame(), and scales
 * pictures to a common size beforehand. The bitmaps hold blue, green, red, so the bytes are
 * swapped on the way in and again on the way out. FitInto() gives two pictures of any shape the
 * equal sizes that TransitionFrame() expects.
 */
#include "TransitionPlayer.h"

#include <algorithm>

#include "platform/graphics/Bitmap.h"
#include "platform/system/Random.h"
#include "transition/FrameRenderer.h"

namespace {

void ToBitmap(const RgbPicture& picture, TBitmap& bitmap) {
    bitmap.SetSize(picture.Width, picture.Height);
    for (int y = 0; y < picture.Height; ++y) {
        const std::uint8_t* in =
            picture.Rgb.data() + static_cast<std::size_t>(y) * picture.Width * 3;
        std::uint8_t* out = bitmap.ScanLine(y);
        for (int x = 0; x < picture.Width; ++x, in += 3, out += 3) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
        }
    }
}

}  // namespace

// The result takes its size from `to`. Progress is narrowed to a byte, which 0..100 fits.
RgbPicture TransitionFrame(const RgbPicture& from, const RgbPicture& to, int style, int progress) {
    TBitmap oldBitmap, newBitmap, screen(to.Width, to.Height);
    auto current = static_cast<std::uint8_t>(progress);
    ToBitmap(from, oldBitmap);
    ToBitmap(to, newBitmap);
    FrameTarget frame{.Old = oldBitmap,
                      .New = newBitmap,
                      .Screen = screen,
                      .Style = static_cast<std::uint8_t>(style),
                      .Step = 4,
                      .Progress = current,
                      .BeforeNewFrame = nullptr,
                      .CustomDraw = nullptr,
                      .AfterNewFrame = nullptr,
                      .InvalidatePicRect = nullptr};
    // The random styles look the same on every run of one animation.
    SetRandSeed(1);
    RenderTransitionFrame(frame);
    RgbPicture out{to.Width, to.Height,
                   std::vector<std::uint8_t>(std::size_t(to.Width) * to.Height * 3)};
    for (int y = 0; y < to.Height; ++y) {
        const std::uint8_t* in = screen.ScanLine(y);
        std::uint8_t* row = out.Rgb.data() + static_cast<std::size_t>(y) * to.Width * 3;
        for (int x = 0; x < to.Width; ++x, in += 3, row += 3) {
            row[0] = in[2];
            row[1] = in[1];
            row[2] = in[0];
        }
    }
    return out;
}

RgbPicture FitInto(const RgbPicture& picture, int width, int height) {
    RgbPicture out{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 3)};
    // The zeroed buffer is already black, and returning here keeps the divisions below from a zero
    // size.
    if (picture.Width <= 0 || picture.Height <= 0) return out;
    // The smaller ratio keeps the whole picture inside: 96 x 48 into 192 x 192 scales by 2 to 192
    // x 96, with 48 black rows above and below.
    const double scale = std::min(double(width) / picture.Width, double(height) / picture.Height);
    // A very flat picture keeps one row: 1000 x 1 into 100 x 100 would otherwise get height 0 and
    // vanish.
    const int w = std::max(1, int(picture.Width * scale)),
              h = std::max(1, int(picture.Height * scale));
    const int left = (width - w) / 2, top = (height - h) / 2;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Takes the nearest source pixel by integer scaling: when 96 columns become 192, x =
            // 191 reads column 95.
            const int sx = std::min(picture.Width - 1, x * picture.Width / w);
            const int sy = std::min(picture.Height - 1, y * picture.Height / h);
            const auto* in = &picture.Rgb[(std::size_t(sy) * picture.Width + sx) * 3];
            std::copy(in, in + 3, &out.Rgb[(std::size_t(top + y) * width + left + x) * 3]);
        }
    return out;
}
