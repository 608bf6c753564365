// A region frame at 1920 x 1080 against the baseline of two full-frame copies: the frame
// copies the old picture, builds a region of 2,000 scattered 20 x 20 squares and draws the
// new picture through it. TwoFrameCopies copies the old and then the new picture onto the
// screen, the same three bitmaps the frame touches; TwoFrameCopiesWarm copies one bitmap onto
// another twice, a working set small enough to stay in a large cache. Track RegionFrame over
// either; ScaledFrame and BuildRegion are for reference.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

#include "platform/graphics/Canvas.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kCell = 20;
constexpr int kSquares = 2000;

std::unique_ptr<TBitmap> Frame(int width, int height, std::uint8_t seed) {
    auto b = std::make_unique<TBitmap>(width, height);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = b->ScanLine(y);
        for (std::ptrdiff_t i = 0; i < b->Stride(); ++i)
            row[i] = static_cast<std::uint8_t>(seed + i + y);
    }
    return b;
}

// 2,000 distinct cells of the 20 x 20 grid over the frame, in random order.
std::vector<TRect> ScatteredSquares() {
    const int columns = kWidth / kCell;
    const int rows = kHeight / kCell;
    std::vector<int> cells(static_cast<std::size_t>(columns * rows));
    std::iota(cells.begin(), cells.end(), 0);
    std::shuffle(cells.begin(), cells.end(), std::mt19937(1));
    std::vector<TRect> squares;
    for (int i = 0; i < kSquares; ++i) {
        const int x = cells[static_cast<std::size_t>(i)] % columns * kCell;
        const int y = cells[static_cast<std::size_t>(i)] / columns * kCell;
        squares.push_back({x, y, x + kCell, y + kCell});
    }
    return squares;
}

std::size_t FrameBytes(const TBitmap& b) {
    return static_cast<std::size_t>(b.Stride() * b.Height());
}

void TwoFrameCopies(benchmark::State& state) {
    const auto oldFrame = Frame(kWidth, kHeight, 1);
    const auto newFrame = Frame(kWidth, kHeight, 2);
    const auto screen = Frame(kWidth, kHeight, 3);
    for (auto _ : state) {
        std::memcpy(screen->ScanLine(0), oldFrame->ScanLine(0), FrameBytes(*screen));
        benchmark::ClobberMemory();
        std::memcpy(screen->ScanLine(0), newFrame->ScanLine(0), FrameBytes(*screen));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(TwoFrameCopies)->Unit(benchmark::kMicrosecond);

// The same copies between two bitmaps only: a smaller working set, which may stay in cache.
void TwoFrameCopiesWarm(benchmark::State& state) {
    const auto source = Frame(kWidth, kHeight, 1);
    const auto target = Frame(kWidth, kHeight, 2);
    for (auto _ : state) {
        std::memcpy(target->ScanLine(0), source->ScanLine(0), FrameBytes(*source));
        benchmark::ClobberMemory();
        std::memcpy(target->ScanLine(0), source->ScanLine(0), FrameBytes(*source));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(TwoFrameCopiesWarm)->Unit(benchmark::kMicrosecond);

void RegionFrame(benchmark::State& state) {
    const auto oldFrame = Frame(kWidth, kHeight, 1);
    const auto newFrame = Frame(kWidth, kHeight, 2);
    const auto screen = Frame(kWidth, kHeight, 3);
    const std::vector<TRect> squares = ScatteredSquares();
    TCanvas& canvas = screen->Canvas();
    for (auto _ : state) {
        canvas.Draw(0, 0, *oldFrame);
        const TRegion region = TRegion::FromRects(squares);
        canvas.SelectClipRegion(region);
        canvas.Draw(0, 0, *newFrame);
        canvas.LiftClipRegion();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(RegionFrame)->Unit(benchmark::kMicrosecond);

void BuildRegion(benchmark::State& state) {
    const std::vector<TRect> squares = ScatteredSquares();
    for (auto _ : state) benchmark::DoNotOptimize(TRegion::FromRects(squares));
}
BENCHMARK(BuildRegion)->Unit(benchmark::kMicrosecond);

void ScaledFrame(benchmark::State& state) {
    const auto picture = Frame(1000, 600, 1);
    const auto screen = Frame(kWidth, kHeight, 2);
    for (auto _ : state) {
        StretchBlt(*screen, 0, 0, kWidth, kHeight, *picture, 0, 0, 1000, 600);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(ScaledFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
