// The caption of a 1920 x 1080 frame, measured and drawn at the bottom edge as the frame
// composer does, against the baseline of two full-frame copies of the same size. Faces and
// glyphs are cached after the first round, so this is the cost of every later slide.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "platform/text/TextOut.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr const char* kCaption = "Summer by the sea \xE2\x80\x93 Kalamata, August 2026";

std::unique_ptr<TBitmap> Frame(std::uint8_t seed) {
    auto b = std::make_unique<TBitmap>(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        std::memset(b->ScanLine(y), seed + y, static_cast<std::size_t>(b->Stride()));
    return b;
}

void TwoFrameCopies(benchmark::State& state) {
    const auto from = Frame(1);
    const auto to = Frame(2);
    const auto bytes = static_cast<std::size_t>(to->Stride() * kHeight);
    for (auto _ : state) {
        std::memcpy(to->ScanLine(0), from->ScanLine(0), bytes);
        std::memcpy(from->ScanLine(0), to->ScanLine(0), bytes);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(TwoFrameCopies);

// state.range(0): the font size in points.
void Caption(benchmark::State& state) {
    const auto frame = Frame(3);
    TCanvas& canvas = frame->Canvas();
    canvas.Font.Name = "MS Sans Serif";
    canvas.Font.SetSize(static_cast<int>(state.range(0)));
    canvas.Font.Color = clWhite;
    for (auto _ : state) {
        const TSize extent = TextExtent(canvas.Font, kCaption);
        TextOut(canvas, kWidth / 2 - extent.Width() / 2, kHeight - extent.Height(), kCaption);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(Caption)->Arg(12)->Arg(36)->Arg(96);

}  // namespace
