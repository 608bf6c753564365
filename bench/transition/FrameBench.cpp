// Transition frames at 1920 x 1080, Step 4, against the baseline of two full-frame copies
// measured in the same run (TwoFrameCopies). RegionCoveringAll is style 84 at progress 90,
// where its rounded box holds the whole picture: one full draw through a region plus the
// building of that region. Cut is style 0 without a custom-draw handler, which draws the
// new picture twice. Style/N is style N at progress 50.
// bench/transition/style_table.py turns the JSON output into docs/STYLE-BENCHMARK.md.
// ScreenFrame/S/0 and /S/1 are style S through a whole transition at Step 4, per frame, on the
// road to the screen: the frame rendered, its reported area copied onto a window surface and
// turned into 32-bit words as a present does. /0 renders every frame afresh (as before the
// renderer remembered its last frame), /1 draws only what changed. Style 5 is a wipe, 84 a
// region growing from the centre. bench/transition/xfade-wipeleft sets style 5 beside ffmpeg's
// xfade wipeleft on the same frame size.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/PixelLayout.h"
#include "platform/graphics/PresentRects.h"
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

void ScreenFrame(benchmark::State& state) {
    Pictures& p = Shared();
    TBitmap surface(kWidth, kHeight);
    std::vector<std::uint8_t> words(4 * std::size_t{kWidth} * kHeight);
    const TPixelLayout xrgb{.BytesPerPixel = 4, .Fill = 0xFF000000u};
    FrameMemory memory;
    TRegion changed;
    std::uint8_t progress = 100;
    FrameTarget frame{
        .Old = *p.Old,
        .New = *p.New,
        .Screen = *p.Screen,
        .Style = 5,
        .Step = 4,
        .Progress = progress,
        .BeforeNewFrame = nullptr,
        .CustomDraw = nullptr,
        .AfterNewFrame = nullptr,
        .InvalidatePicRect =
            [&changed](const TRect& r) { changed.Combine(TRegion::Rect(r), TRegionOp::Or); },
        .Memory = state.range(1) ? &memory : nullptr};
    for (auto _ : state) {
        if (progress >= 100) {
            progress = 0;
            memory.Reset();
        }
        progress = static_cast<std::uint8_t>(progress + 4);
        changed = TRegion();
        RenderTransitionFrame(frame);
        StretchBlt(surface, 0, 0, kWidth, kHeight, *p.Screen, 0, 0, kWidth, kHeight, &changed);
        for (const TRect& r : PresentRects(changed, {0, 0, kWidth, kHeight}, 16384))
            CopyPixels(surface, r, words.data() + 4 * (std::size_t{kWidth} * r.Top + r.Left),
                       4 * kWidth, xrgb);
        benchmark::ClobberMemory();
    }
}

}  // namespace

BENCHMARK(ScreenFrame)->ArgsProduct({{5, 84}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(TwoFrameCopies)->Unit(benchmark::kMillisecond);
BENCHMARK(RegionCoveringAll)->Unit(benchmark::kMillisecond);
BENCHMARK(Cut)->Unit(benchmark::kMillisecond);
BENCHMARK(Style)->DenseRange(1, 127)->Unit(benchmark::kMillisecond);
