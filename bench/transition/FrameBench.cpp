// Transition frames at 1920 x 1080, Step 4, against the baseline of two full-frame copies
// measured in the same run (TwoFrameCopies). RegionCoveringAll is style 84 at progress 90,
// where its rounded box holds the whole picture: one full draw through a region plus the
// building of that region. Cut is style 0 without a custom-draw handler, which draws the
// new picture twice. Style/N is style N at progress 50.
// bench/transition/style_table.py turns the JSON output into docs/STYLE-BENCHMARK.md.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "platform/graphics/Bitmap.h"
#include "transition/FrameRenderer.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

std::unique_ptr<TBitmap> Picture(std::uint8_t seed) {
    auto b = std::make_unique<TBitmap>(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y) {
        std::uint8_t* row = b->ScanLine(y);
        for (int i = 0; i < kWidth * 3; ++i) row[i] = static_cast<std::uint8_t>(seed + i / 7 + y);
    }
    return b;
}

struct Pictures {
    std::unique_ptr<TBitmap> Old = Picture(0);
    std::unique_ptr<TBitmap> New = Picture(101);
    std::unique_ptr<TBitmap> Screen = std::make_unique<TBitmap>(kWidth, kHeight);
};

Pictures& Shared() {
    static Pictures p;
    return p;
}

void TwoFrameCopies(benchmark::State& state) {
    Pictures& p = Shared();
    const std::size_t bytes = static_cast<std::size_t>(p.Old->Stride()) * kHeight;
    for (auto _ : state) {
        std::memcpy(p.Screen->ScanLine(0), p.Old->ScanLine(0), bytes);
        benchmark::ClobberMemory();
        std::memcpy(p.Screen->ScanLine(0), p.New->ScanLine(0), bytes);
        benchmark::ClobberMemory();
    }
}

// Renders one frame per iteration; Progress is restored because style 0 ends it.
void RenderFrames(benchmark::State& state, int style, int progress) {
    Pictures& p = Shared();
    std::uint8_t current = 0;
    FrameTarget frame{.Old = *p.Old,
                      .New = *p.New,
                      .Screen = *p.Screen,
                      .Style = static_cast<std::uint8_t>(style),
                      .Step = 4,
                      .Progress = current,
                      .BeforeNewFrame = nullptr,
                      .CustomDraw = nullptr,
                      .AfterNewFrame = nullptr,
                      .InvalidatePicRect = [](const TRect&) {}};
    for (auto _ : state) {
        current = static_cast<std::uint8_t>(progress);
        RenderTransitionFrame(frame);
        benchmark::ClobberMemory();
    }
}

void RegionCoveringAll(benchmark::State& state) {
    Pictures& p = Shared();
    RenderFrames(state, 84, 90);
    for (int y = 0; y < kHeight; ++y)
        if (std::memcmp(p.Screen->ScanLine(y), p.New->ScanLine(y), kWidth * 3) != 0) {
            state.SkipWithError("the region does not cover the picture");
            return;
        }
}

void Cut(benchmark::State& state) { RenderFrames(state, 0, 50); }

void Style(benchmark::State& state) { RenderFrames(state, static_cast<int>(state.range(0)), 50); }

}  // namespace

BENCHMARK(TwoFrameCopies)->Unit(benchmark::kMillisecond);
BENCHMARK(RegionCoveringAll)->Unit(benchmark::kMillisecond);
BENCHMARK(Cut)->Unit(benchmark::kMillisecond);
BENCHMARK(Style)->DenseRange(1, 127)->Unit(benchmark::kMillisecond);
