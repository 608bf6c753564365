/*
 * Checks nearest-pixel row scaling against sampling formulas computed in the tests themselves. The
 * first test builds a list of source columns, passes it to four row copiers for whole rows and for
 * pieces, and compares the output byte by byte with the source, or with a filler outside the
 * piece. The second drives StretchBlt over whole bitmaps, with and without a clip region, and maps
 * each destination pixel back to the source pixel it should show. Both sample at pixel centres, so
 * the two formulas have to stay in step.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "platform/graphics/BitmapPattern.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/ScaledRow.h"

namespace {

// The column each of `dw` destination pixels samples when `sw` columns from `sx` on are
// spread over them, left to right or mirrored.
std::vector<int> Columns(int sx, int sw, int dw, bool mirror) {
    std::vector<int> columns(static_cast<std::size_t>(dw));
    // The sample sits at the centre of pixel i, hence 2 * i + 1 over 2 * dw. Halving 200 to 100
    // gives columns 1, 3, 5; enlarging 50 to 150 gives 0, 0, 0, 1. The last i yields less than sw,
    // so no column passes sx + sw - 1. Mirroring only reverses the slots, so the columns then
    // descend.
    for (int i = 0; i < dw; ++i)
        columns[static_cast<std::size_t>(mirror ? dw - 1 - i : i)] =
            sx + (2 * i + 1) * sw / (2 * dw);
    return columns;
}

// A source row with nothing after it, so that reading past its end is caught by the
// sanitizer; neighbouring bytes differ, so a byte taken from the wrong place shows.
std::vector<std::uint8_t> SourceRow(int width) {
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 3);
    // 37 is odd, so modulo 256 a value comes back only after 256 bytes.
    for (std::size_t i = 0; i < row.size(); ++i) row[i] = static_cast<std::uint8_t>(i * 37 + 11);
    return row;
}

using RowCopier =
    std::function<void(std::uint8_t* out, const std::uint8_t* in, std::size_t inBytes,
                       std::span<const int> columns, std::size_t first, std::size_t end)>;

// The plan is prepared from the whole column list, and first and end then pick the piece. `out`
// already points at pixel `first`, not at the start of the row.
void PlannedCopy(std::size_t rows, std::uint8_t* out, const std::uint8_t* in, std::size_t inBytes,
                 std::span<const int> columns, std::size_t first, std::size_t end) {
    ScaledRowPlan plan;
    plan.Prepare(columns, inBytes, rows);
    plan.Copy(out, in, first, end);
}

TEST(ScaledRow, EveryPathCopiesTheSampledPixelsAndNothingElse) {
    struct Case {
        const char* name;
        int srcWidth, sx, sw, dw;
        bool mirror;
    };
    // The source is often wider than the part sampled: the first case reads columns 3 to 32 of 40,
    // while others end exactly on the row's last pixel, where reading too far leaves the buffer.
    const Case cases[] = {
        {"same width, shifted", 40, 3, 30, 30, false},
        {"enlarged a little", 101, 0, 100, 117, false},
        {"enlarged three times", 50, 0, 50, 150, false},
        {"enlarged ten times up to the last column", 96, 0, 96, 960, false},
        {"halved", 200, 0, 200, 100, false},
        {"a little less than halved", 161, 0, 161, 81, false},
        {"reduced by 2.1", 210, 0, 210, 100, false},
        {"reduced by 3.5", 350, 0, 350, 100, false},
        {"reduced by 5", 500, 0, 500, 100, false},
        {"mirrored, enlarged", 60, 0, 60, 170, true},
        {"mirrored, halved", 120, 0, 120, 60, true},
        {"six pixels from a row of six", 6, 0, 6, 6, false},
        {"a row too short for a window", 4, 0, 4, 9, false},
    };
    // All four share one signature and must produce the same bytes. The first two differ only in
    // the row count given to Prepare, 1000 or 1.
    const std::pair<const char*, RowCopier> copiers[] = {
        {"planned", [](auto out, auto in, auto inBytes, auto columns, auto first,
                       auto end) { PlannedCopy(1000, out, in, inBytes, columns, first, end); }},
        {"too few rows to plan",
         [](auto out, auto in, auto inBytes, auto columns, auto first, auto end) {
             PlannedCopy(1, out, in, inBytes, columns, first, end);
         }},
        {"CopyScaledRow",
         [](auto out, auto in, auto inBytes, auto columns, auto first, auto end) {
             // There is no range argument here, so the column list is cut down to the piece; its
             // first entry then belongs to out[0].
             CopyScaledRow(out, in, inBytes, columns.subspan(first, end - first));
         }},
        {"portable",
         [](auto out, auto in, auto inBytes, auto columns, auto first, auto end) {
             CopyScaledRowPortable(out, in, inBytes, columns.subspan(first, end - first));
         }},
    };
    constexpr std::uint8_t kUntouched = 0xA5;
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> in = SourceRow(c.srcWidth);
        const std::vector<int> columns = Columns(c.sx, c.sw, c.dw, c.mirror);
        const auto n = columns.size();
        // Whole rows, rows cut at either end (as by a clip region) and short pieces.
        std::vector<std::pair<std::size_t, std::size_t>> ranges;
        // The test on the sum keeps ranges non-empty and stops n - fromEnd from wrapping below
        // zero: with n = 6, fromEnd = 11 is skipped, while 5..6 stays as a single pixel.
        for (std::size_t first : {0, 1, 2, 5, 16})
            for (std::size_t fromEnd : {0, 1, 3, 11})
                if (first + fromEnd < n) ranges.emplace_back(first, n - fromEnd);
        for (std::size_t first : {3, 7, 10})
            for (std::size_t length : {1, 6, 12})
                if (first + length <= n) ranges.emplace_back(first, first + length);
        for (const auto& [copierName, copy] : copiers)
            for (const auto& [first, end] : ranges) {
                SCOPED_TRACE(testing::Message() << c.name << ", " << copierName << ", pixels "
                                                << first << ".." << end);
                // A fresh buffer for each range, as long as the whole row, so that writes just
                // before or after the piece land on filler and show.
                std::vector<std::uint8_t> out(n * 3, kUntouched);
                copy(out.data() + first * 3, in.data(), in.size(), columns, first, end);
                for (std::size_t k = 0; k < n; ++k)
                    for (std::size_t b = 0; b < 3; ++b) {
                        const std::uint8_t expected =
                            k >= first && k < end ? in[static_cast<std::size_t>(columns[k]) * 3 + b]
                                                  : kUntouched;
                        ASSERT_EQ(out[k * 3 + b], expected) << "pixel " << k << " byte " << b;
                    }
            }
    }
}

// Copies of many rows take the planned path; a clip region cuts their rows at any pixel.
TEST(ScaledRow, ManyRowsThroughAClipRegionMatchPixelByPixelSampling) {
    struct Case {
        int dx, dy, dw, dh, sx, sy, sw, sh;
    };
    // A negative dw or dh runs leftwards or upwards from dx or dy, which is itself the first pixel
    // drawn.
    const Case cases[] = {
        {-7, -3, 290, 60, 0, 0, 97, 30},      // enlarged, past the left and top
        {10, 0, 150, 50, 20, 0, 300, 70},     // halved
        {5, 2, 123, 40, 0, 0, 300, 40},       // reduced by more than half
        {299, 49, -250, -45, 0, 0, 160, 70},  // mirrored both ways
        {0, 0, 400, 60, 250, 0, 90, 60},      // source past its right side
    };
    TBitmap src(300, 70);  // every pixel different
    for (int v = 0; v < 70; ++v)
        for (int u = 0; u < 300; ++u) SetPixel(src, u, v, static_cast<std::uint32_t>(v * 300 + u));
    // The fixed seed repeats the same rectangles on each run with a given standard library;
    // another library's distributions may yield different ones.
    std::mt19937 rng(4);
    std::uniform_int_distribution<int> x(-10, 300), y(-5, 50), size(1, 60);
    std::vector<TRect> rects;
    for (int i = 0; i < 40; ++i) {
        const int left = x(rng), top = y(rng);
        // Heights come to 0 to 15, so some rectangles may be empty, and others reach past the
        // edges of the 300 x 50 target.
        rects.push_back({left, top, left + size(rng), top + size(rng) / 4});
    }
    const TRegion clip = TRegion::FromRects(rects);
    // Maps a destination coordinate back to its source coordinate, or to -1 outside the drawn
    // extent; no case has a negative source origin, so -1 is unambiguous. With d = 299, extent =
    // -250 and 160 source columns, position 299 gives i = 0 and column 0, position 50 gives i =
    // 249 and column 159, and position 49 gives -1.
    const auto sourceOf = [](int d, int extent, int s, int sExtent, int pos) {
        const int n = extent < 0 ? -extent : extent;
        const int i = extent > 0 ? pos - d : d - pos;
        return i < 0 || i >= n ? -1 : s + (2 * i + 1) * sExtent / (2 * n);
    };
    for (const Case& c : cases)
        for (const TRegion* clipArg : {static_cast<const TRegion*>(nullptr), &clip}) {
            SCOPED_TRACE(testing::Message()
                         << "dw " << c.dw << " sw " << c.sw << (clipArg ? " (clip region)" : ""));
            auto dst = PatternBitmap(300, 50, 2);
            StretchBlt(*dst, c.dx, c.dy, c.dw, c.dh, src, c.sx, c.sy, c.sw, c.sh, clipArg);
            for (int py = 0; py < 50; ++py)
                for (int px = 0; px < 300; ++px) {
                    const int u = sourceOf(c.dx, c.dw, c.sx, c.sw, px);
                    const int v = sourceOf(c.dy, c.dh, c.sy, c.sh, py);
                    // Pixels whose source falls outside the 300 x 70 bitmap must keep the pattern.
                    // In the last case, px = 222 maps to 250 + 445 * 90 / 800 = 300, so the target
                    // stays untouched from there on.
                    const bool drawn = u >= 0 && v >= 0 && u < 300 && v < 70 &&
                                       (!clipArg || clipArg->Contains(px, py));
                    ASSERT_EQ(PixelAt(*dst, px, py), drawn ? PixelAt(src, u, v) : Tagged(2, px, py))
                        << px << "," << py;
                }
        }
}

}  // namespace
