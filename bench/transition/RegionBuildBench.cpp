// Building the clip region of one frame at 1920 x 1080 (Step 4), against the baseline of one
// full-frame copy measured in the same run (OneFrameCopy): a region style's frame costs two
// such copies plus building its region, so the building should stay far below one.
// BuildRegion/N/P is style N at progress P.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/system/Random.h"
#include "transition/effects/Style.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

void OneFrameCopy(benchmark::State& state) {
    const TBitmap from(kWidth, kHeight);
    TBitmap to(kWidth, kHeight);
    const std::size_t bytes = static_cast<std::size_t>(from.Stride()) * kHeight;
    for (auto _ : state) {
        std::memcpy(to.ScanLine(0), from.ScanLine(0), bytes);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(OneFrameCopy);

void BuildRegion(benchmark::State& state) {
    // The saver has held and released frame-sized bitmaps before its first frame, which
    // lifts the allocator's trim and mmap thresholds; do the same, so that the figures do
    // not depend on which benchmark ran first.
    { const TBitmap warm(kWidth, kHeight); }
    const int style = static_cast<int>(state.range(0));
    const int progress = static_cast<int>(state.range(1));
    TBitmap screen, picture;
    const int X = MulDiv(kWidth, progress, 100);
    StyleFrame f{.W = kWidth,
                 .H = kHeight,
                 .X = X,
                 .Y = MulDiv(X, kHeight, kWidth),
                 .L = MulDiv(kWidth, 4, 90),
                 .P = progress,
                 .Step = 4,
                 .D = {0, 0, kWidth, kHeight},
                 .S = {0, 0, kWidth, kHeight},
                 .R = std::nullopt,
                 .Screen = screen,
                 .New = picture,
                 .InvalidatePicRect = [](const TRect&) {}};
    const auto apply = Styles()[style].apply;
    SetRandSeed(1);
    for (auto _ : state) {
        apply(f);
        benchmark::DoNotOptimize(f.R);
        f.R.reset();
    }
}
BENCHMARK(BuildRegion)
    ->ArgNames({"style", "P"})
    ->Args({84, 50})    // one rounded rectangle
    ->Args({85, 50})    // rounded rectangle XOR the picture
    ->Args({116, 50})   // four triangles
    ->Args({117, 50})   // a hundred triangles
    ->Args({86, 25})    // lattice, first phase
    ->Args({93, 75})    // lattice, second phase
    ->Args({99, 40})    // two lattices intersected
    ->Args({108, 50})   // ragged grid, four ends per strip
    ->Args({109, 50})   // ragged grid in from all edges
    ->Args({123, 25})   // scatter rows
    ->Args({125, 25})   // scatter columns
    ->Args({127, 50})   // dissolve, half the grid points
    ->Args({127, 99});  // dissolve, nearly every grid point

}  // namespace
