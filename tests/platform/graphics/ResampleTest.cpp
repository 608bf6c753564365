#include "platform/graphics/Resample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "BitmapPattern.h"

namespace {

// A grey level v as three different channels, so that a channel mixed up shows: blue v,
// green 255 - v, red a constant.
std::uint32_t Channels(int v) { return 0x4D0000u | std::uint32_t(255 - v) << 8 | std::uint32_t(v); }

struct LineCase {
    const char* Name;
    std::vector<int> In, Out;  // worked out by hand
};

const LineCase kLines[] = {
    {"pairs averaged", {0, 40, 100, 200}, {20, 150}},
    {"one and a half pixels each", {10, 100, 250}, {40, 200}},
    {"two and a half pixels each", {10, 20, 30, 40, 50}, {18, 42}},
    {"all into one", {10, 20, 30, 40, 50, 60}, {35}},
    {"doubled between centres", {0, 200}, {0, 50, 150, 200}},
    {"two to five, ends held", {0, 200}, {0, 20, 100, 180, 200}},
    {"one pixel spread", {90}, {90, 90, 90}},
    {"equal size copied", {7, 200, 13}, {7, 200, 13}},
};

// Each line is resampled as a row of a two-row picture and as a column of a two-column one.
TEST(Resample, HandWorkedLinesAlongEitherAxis) {
    for (const LineCase& c : kLines) {
        const int n = int(c.In.size()), m = int(c.Out.size());
        for (const bool across : {true, false}) {
            TBitmap src(across ? n : 2, across ? 2 : n), dst(across ? m : 2, across ? 2 : m);
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < 2; ++j)
                    SetPixel(src, across ? i : j, across ? j : i, Channels(c.In[i]));
            Resample(src, dst);
            for (int i = 0; i < m; ++i)
                for (int j = 0; j < 2; ++j)
                    EXPECT_EQ(PixelAt(dst, across ? i : j, across ? j : i), Channels(c.Out[i]))
                        << c.Name << (across ? ", row" : ", column") << ", pixel " << i;
        }
    }
}

// Pairs averaged across (0 40 100 200 -> 20 150; 200 240 60 0 -> 220 30), then each column
// doubled down between its two values.
TEST(Resample, AxesScaleIndependently) {
    const int rows[2][4] = {{0, 40, 100, 200}, {200, 240, 60, 0}};
    const int want[4][2] = {{20, 150}, {70, 120}, {170, 60}, {220, 30}};
    TBitmap src(4, 2), dst(2, 4);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) SetPixel(src, x, y, Channels(rows[y][x]));
    Resample(src, dst);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(PixelAt(dst, x, y), Channels(want[y][x])) << x << ", " << y;
}

// 201 x 134 to 3 x 2 sums 67 weights a pixel on each axis, each rounded up by almost a half:
// unless the rounding is taken back, white grows past 255.
TEST(Resample, SolidColourStaysExactAtAnySize) {
    const int sources[][2] = {{7, 5}, {201, 134}};
    const int targets[][2] = {{1, 1}, {3, 2}, {7, 5}, {20, 13}, {6, 9}, {13, 4}, {700, 3}};
    for (const std::uint32_t colour : {0xF18A3Du, 0xFFFFFFu})
        for (const auto& from : sources) {
            TBitmap src(from[0], from[1]);
            for (int y = 0; y < from[1]; ++y)
                for (int x = 0; x < from[0]; ++x) SetPixel(src, x, y, colour);
            for (const auto& to : targets) {
                TBitmap dst(to[0], to[1]);
                Resample(src, dst);
                for (int y = 0; y < dst.Height(); ++y)
                    for (int x = 0; x < dst.Width(); ++x)
                        ASSERT_EQ(PixelAt(dst, x, y), colour)
                            << from[0] << " x " << from[1] << " -> " << to[0] << " x " << to[1];
            }
        }
}

// A one-pixel white line, wherever it lies, keeps its light: the output row adds up to 255
// times the share of the width that is left, give or take the rounding of the pixels it
// touches.
TEST(Resample, ShrunkLineKeepsItsTotalIntensity) {
    for (const int to : {3, 4, 7}) {
        for (int at = 0; at < 10; ++at) {
            TBitmap src(10, 4), dst(to, 2);
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 10; ++x) SetPixel(src, x, y, x == at ? 0xFFFFFF : 0);
            Resample(src, dst);
            int total = 0;
            for (int x = 0; x < to; ++x) total += int(PixelAt(dst, x, 1) & 0xFF);
            EXPECT_NEAR(total, 255.0 * to / 10, 1.0) << "line at " << at << ", width " << to;
        }
    }
}

// The filter as a dense matrix of real weights per axis, straight from its definition.
std::vector<std::vector<double>> ReferenceWeights(int from, int to) {
    std::vector<std::vector<double>> w(to, std::vector<double>(from, 0.0));
    for (int i = 0; i < to; ++i) {
        if (from == to) {
            w[i][i] = 1;
        } else if (from > to) {
            const double lo = double(i) * from / to, hi = double(i + 1) * from / to;
            for (int j = 0; j < from; ++j)
                w[i][j] =
                    std::max(0.0, std::min(hi, j + 1.0) - std::max(lo, double(j))) * to / from;
        } else {
            const double x = std::clamp((i + 0.5) * from / to - 0.5, 0.0, from - 1.0);
            const int left = int(x);
            w[i][left] += 1 - (x - left);
            if (left + 1 < from) w[i][left + 1] += x - left;
        }
    }
    return w;
}

// Noisy pictures of awkward sizes against that reference: rounding may differ by one.
TEST(Resample, NoisePicturesMatchTheRealValuedFilter) {
    const int sizes[][4] = {{37, 23, 16, 41}, {13, 7, 29, 5},  {50, 50, 17, 17},
                            {9, 31, 9, 12},   {64, 3, 100, 3}, {300, 200, 111, 77}};
    std::uint32_t seed = 12345;
    for (const auto& s : sizes) {
        TBitmap src(s[0], s[1]), dst(s[2], s[3]);
        for (int y = 0; y < s[1]; ++y)
            for (int x = 0; x < s[0]; ++x)
                SetPixel(src, x, y, (seed = seed * 1664525 + 1013904223) >> 8);
        Resample(src, dst);
        const auto across = ReferenceWeights(s[0], s[2]), down = ReferenceWeights(s[1], s[3]);
        // Across first, in real numbers, then down.
        std::vector<double> mid(std::size_t(s[2]) * s[1] * 3);
        for (int sy = 0; sy < s[1]; ++sy)
            for (int x = 0; x < s[2]; ++x)
                for (int c = 0; c < 3; ++c)
                    for (int sx = 0; sx < s[0]; ++sx)
                        mid[(sy * s[2] + x) * 3 + c] +=
                            across[x][sx] * src.ScanLine(sy)[3 * sx + c];
        int worst = 0;
        for (int y = 0; y < s[3]; ++y)
            for (int x = 0; x < s[2]; ++x)
                for (int c = 0; c < 3; ++c) {
                    double v = 0;
                    for (int sy = 0; sy < s[1]; ++sy)
                        v += down[y][sy] * mid[(sy * s[2] + x) * 3 + c];
                    worst =
                        std::max(worst, std::abs(dst.ScanLine(y)[3 * x + c] - int(std::lround(v))));
                }
        EXPECT_LE(worst, 1) << s[0] << " x " << s[1] << " -> " << s[2] << " x " << s[3];
    }
}

// A decoder hands its rows out once and in order: every row the filter reads comes after the
// last one it read, and the result lands in the area alone, as Resample would make it.
TEST(Resample, IntoAnAreaReadsEachSourceRowOnceInOrder) {
    const int sizes[][4] = {{37, 23, 16, 41}, {13, 7, 29, 5},   {50, 50, 17, 17},
                            {9, 31, 9, 12},   {20, 90, 20, 31}, {8, 8, 8, 8}};
    std::uint32_t seed = 777;
    for (const auto& s : sizes) {
        SCOPED_TRACE(testing::Message()
                     << s[0] << " x " << s[1] << " -> " << s[2] << " x " << s[3]);
        TBitmap src(s[0], s[1]), alone(s[2], s[3]), target(s[2] + 5, s[3] + 4);
        for (int y = 0; y < s[1]; ++y)
            for (int x = 0; x < s[0]; ++x)
                SetPixel(src, x, y, (seed = seed * 1664525 + 1013904223) >> 8);
        for (int y = 0; y < target.Height(); ++y)
            for (int x = 0; x < target.Width(); ++x) SetPixel(target, x, y, 0xABCDEF);
        Resample(src, alone);
        std::vector<int> asked;
        std::vector<std::uint8_t> handed(3 * std::size_t(s[0]));
        const TSourceRow row = [&](int y) -> const std::uint8_t* {
            asked.push_back(y);
            // A buffer of its own, so that a pointer kept too long shows.
            std::copy_n(src.ScanLine(y), handed.size(), handed.data());
            return handed.data();
        };
        ResampleInto({s[0], s[1]}, row, target, {2, 3, 2 + s[2], 3 + s[3]});
        EXPECT_TRUE(std::is_sorted(asked.begin(), asked.end()));
        EXPECT_EQ(std::adjacent_find(asked.begin(), asked.end()), asked.end());
        for (int y = 0; y < target.Height(); ++y)
            for (int x = 0; x < target.Width(); ++x) {
                const bool inside = x >= 2 && x < 2 + s[2] && y >= 3 && y < 3 + s[3];
                ASSERT_EQ(PixelAt(target, x, y), inside ? PixelAt(alone, x - 2, y - 3) : 0xABCDEFu)
                    << x << ", " << y;
            }
    }
}

TEST(Resample, EmptySourceLeavesTheTargetAlone) {
    TBitmap src, dst(3, 2);
    SetPixel(dst, 1, 1, 0x123456);
    Resample(src, dst);
    EXPECT_EQ(PixelAt(dst, 1, 1), 0x123456u);
    TBitmap none;
    Resample(dst, none);
    EXPECT_EQ(none.Width(), 0);
}

}  // namespace
