// The conversion a present does when the screen takes 32-bit words: a whole 1920 x 1080 frame
// of our 3-byte pixels into XRGB words, at each vector level the machine offers, against the
// baseline of one plain copy of the same 3-byte frame measured in the same run.
// Convert/0 is the portable loop, /1 SSSE3, /2 AVX2 (the level in force above it as well).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/CpuFeatures.h"
#include "platform/graphics/PixelLayout.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

const TBitmap& Frame() {
    static const TBitmap& frame = *[] {
        static TBitmap b(kWidth, kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int i = 0; i < 3 * kWidth; ++i)
                b.ScanLine(y)[i] = static_cast<std::uint8_t>(i / 5 + y);
        return &b;
    }();
    return frame;
}

void FrameCopyBaseline(benchmark::State& state) {
    const TBitmap& frame = Frame();
    std::vector<std::uint8_t> target(static_cast<std::size_t>(frame.Stride()) * kHeight);
    for (auto _ : state) {
        std::memcpy(target.data(), frame.ScanLine(0), target.size());
        benchmark::ClobberMemory();
    }
}

void Convert(benchmark::State& state) {
    const auto wanted = static_cast<SimdLevel>(state.range(0));
    if (SetSimdLevel(wanted) != wanted) {
        state.SkipWithError("this machine lacks the level");
        return;
    }
    const TBitmap& frame = Frame();
    const TPixelLayout xrgb{.BytesPerPixel = 4, .Fill = 0xFF000000u};
    std::vector<std::uint8_t> target(4 * std::size_t{kWidth} * kHeight);
    for (auto _ : state) {
        CopyPixels(frame, {0, 0, kWidth, kHeight}, target.data(), 4 * kWidth, xrgb);
        benchmark::ClobberMemory();
    }
    SetSimdLevel(SimdCeiling());
}

}  // namespace

BENCHMARK(FrameCopyBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(Convert)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
