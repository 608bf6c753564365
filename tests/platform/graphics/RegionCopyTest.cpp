#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <thread>
#include <vector>

#include "platform/graphics/BitmapPattern.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/RegionCopy.h"

namespace {

// Bars of `width` pixels every `pitch` across the whole row, in bands `rows` tall that
// alternate with full-width bars: many short spans, repeated every other band.
std::vector<TRect> Lattice(int width, int pitch, int rows, int w, int h) {
    std::vector<TRect> rects;
    for (int x = 0; x < w; x += pitch) rects.push_back({x, 0, x + width, h});
    for (int y = rows; y < h; y += 2 * rows) rects.push_back({0, y, w, y + rows});
    return rects;
}

// Bands of short bars whose columns alternate from band to band, and a third kind now and
// then: more kinds of many-span band than a drawing keeps masks for.
std::vector<TRect> AlternatingBars(int w, int h) {
    std::vector<TRect> rects;
    for (int y = 0, band = 0; y < h; y += 3, ++band) {
        const int phase = band % 5 == 4 ? 1 : 2 * (band % 2);
        for (int x = phase; x < w; x += 4) rects.push_back({x, y, x + 2, y + 3});
    }
    return rects;
}

std::vector<TRect> RandomRects(int count, int maxSize, int w, int h, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> x(-10, w + 10), y(-10, h + 10), size(1, maxSize);
    std::vector<TRect> rects;
    for (int i = 0; i < count; ++i) {
        const int l = x(rng), t = y(rng);
        rects.push_back({l, t, l + size(rng), t + size(rng) / 4 + 1});
    }
    return rects;
}

// Same-size copies through a region: every pixel in the region comes from the source at the
// copy's offset, every other keeps its old value, whichever way a band is drawn.
TEST(RegionCopy, SameSizeCopiesThroughRegionsMatchPixelByPixel) {
    constexpr int kW = 203, kH = 61;  // odd row lengths leave tails after every vector width
    struct Case {
        const char* name;
        std::vector<TRect> rects;
        int dx, dy, sx, sy;
    };
    const Case cases[] = {
        {"lattice of 1-pixel bars", Lattice(1, 2, 3, kW, kH), 0, 0, 0, 0},
        {"lattice of 3-pixel bars, shifted source", Lattice(3, 5, 4, kW, kH), 0, 0, 7, 3},
        {"lattice copied to an offset, cut at the far sides", Lattice(2, 3, 5, kW, kH), 9, 4, 0, 0},
        {"lattice past the near sides", Lattice(2, 4, 2, kW + 40, kH), -17, -5, 0, 0},
        {"alternating bars", AlternatingBars(kW, kH), 0, 0, 1, 1},
        {"few long spans", {{5, 2, 150, 40}, {160, 10, 200, 61}}, 0, 0, 2, 0},
        {"scattered short rectangles", RandomRects(400, 6, kW, kH, 3), 0, 0, 0, 0},
        {"scattered rectangles, one-row bands", RandomRects(300, 30, kW, kH, 4), 3, 1, 1, 2},
    };
    const auto src = PatternBitmap(kW + 10, kH + 5, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TRegion clip = TRegion::FromRects(c.rects);
        auto dst = PatternBitmap(kW, kH, 2);
        StretchBlt(*dst, c.dx, c.dy, kW, kH, *src, c.sx, c.sy, kW, kH, &clip);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const int fromX = x - c.dx + c.sx, fromY = y - c.dy + c.sy;
                const bool copied =
                    clip.Contains(x, y) && x >= c.dx && y >= c.dy && x < c.dx + kW && y < c.dy + kH;
                ASSERT_EQ(PixelAt(*dst, x, y), copied ? Tagged(1, fromX, fromY) : Tagged(2, x, y))
                    << x << "," << y;
            }
    }
}

// At the level in force; ctest runs this once per level.
TEST(RegionCopy, RowBlendTakesTheMaskedBytes) {
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> byte(0, 255);
    const MaskedRowBlend blend = MaskedRowBlendFor(SimdLevelInForce());
    for (std::size_t n : {0, 1, 7, 8, 31, 32, 33, 63, 64, 65, 190, 257})
        for (std::size_t start = 0; start < 4; ++start) {
            SCOPED_TRACE(testing::Message() << "length " << n << " from byte " << start);
            std::vector<std::uint8_t> out(n + 8), in(n + 8), mask(n + 8);
            for (std::size_t i = 0; i < out.size(); ++i) {
                out[i] = static_cast<std::uint8_t>(byte(rng));
                in[i] = static_cast<std::uint8_t>(byte(rng));
                mask[i] = byte(rng) < 128 ? 0 : 0xFF;
            }
            std::vector<std::uint8_t> expected = out;
            for (std::size_t i = start; i < start + n; ++i)
                if (mask[i]) expected[i] = in[i];
            blend(out.data() + start, in.data() + start, mask.data() + start, n);
            ASSERT_EQ(out, expected);
        }
}

// Regions keep their storage in per-thread caches; one built on a thread that has ended must
// still hold its pixels, and dropping it later must not disturb the regions built since.
TEST(RegionCopy, RegionsOutliveTheThreadThatBuiltThem) {
    const std::vector<TRect> rects = Lattice(1, 2, 1, 1500, 200);  // spans well past 16 KiB
    TRegion built;
    std::thread worker([&] {
        TRegion scratch = TRegion::FromRects(rects);
        scratch.Combine(TRegion::Rect(0, 0, 1000, 150), TRegionOp::And);
        built = std::move(scratch);
        const TRegion dropped = TRegion::FromRects(rects);  // its storage goes to the cache
    });
    worker.join();
    // The lattice's even columns and odd rows, within the clip.
    for (int y = -1; y <= 200; ++y)
        for (int x = -1; x <= 1500; ++x) {
            const bool in = x >= 0 && y >= 0 && x < 1000 && y < 150 && (x % 2 == 0 || y % 2 == 1);
            ASSERT_EQ(built.Contains(x, y), in) << x << "," << y;
        }
    built = TRegion();
    EXPECT_EQ(TRegion::FromRects(rects), TRegion::FromRects(rects));
}

// The storage regions are built in is per thread: two threads building different regions at
// once must each get exactly the union of their own rectangles.
TEST(RegionCopy, ThreadsBuildingRegionsAtOnceKeepTheirOwnRects) {
    constexpr int kW = 300, kH = 120;
    const std::vector<TRect> sets[] = {Lattice(2, 5, 3, kW, kH), RandomRects(200, 40, kW, kH, 9)};
    bool same[2] = {};
    TRegion last[2];
    // A spinning start, not std::latch: the library's atomic wait of this compiler can miss
    // its wake-up on Windows, and the test then hangs.
    std::atomic<int> arrived = 0;
    const auto build = [&](int k) {
        ++arrived;
        while (arrived.load() < 2) std::this_thread::yield();
        const TRegion first = TRegion::FromRects(sets[k]);
        same[k] = true;
        for (int i = 0; i < 1000; ++i) same[k] = same[k] && TRegion::FromRects(sets[k]) == first;
        last[k] = first;
    };
    std::thread a(build, 0), b(build, 1);
    a.join();
    b.join();
    for (int k = 0; k < 2; ++k) {
        EXPECT_TRUE(same[k]) << "set " << k;
        for (int y = -10; y < kH + 10; ++y)
            for (int x = -10; x < kW + 10; ++x) {
                const bool inside = std::ranges::any_of(sets[k], [&](const TRect& r) {
                    const TRect n = r.Normalized();
                    return x >= n.Left && x < n.Right && y >= n.Top && y < n.Bottom;
                });
                ASSERT_EQ(last[k].Contains(x, y), inside) << "set " << k << " at " << x << "," << y;
            }
    }
}

}  // namespace
