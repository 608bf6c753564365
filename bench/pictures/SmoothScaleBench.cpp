// Fitting the 12-megapixel photo to a 1920 x 1080 screen (1440 x 1080), decode included, as
// the saver does it: SmoothScaled, then a background-filled frame with the picture copied into
// its centre. The baseline is DecodeJpeg of the same file at full size; track FitPhotoToScreen
// over it (the aim is at most half). The two Resample figures are the filter alone, shrinking
// the whole photo and enlarging a small one.
#include <benchmark/benchmark.h>

#include <memory>

#include "PhotoJpeg.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Resample.h"
#include "platform/pictures/SmoothScale.h"
#include "support/TestPictures.h"

namespace {

constexpr int kScreenW = 1920, kScreenH = 1080, kFitW = 1440, kFitH = 1080;

void FullDecodeBaseline(benchmark::State& state) {
    const std::string& bytes = PhotoJpeg();
    for (auto _ : state) benchmark::DoNotOptimize(DecodeJpeg(bytes)->ScanLine(0));
}
BENCHMARK(FullDecodeBaseline)->Unit(benchmark::kMillisecond);

void FitPhotoToScreen(benchmark::State& state) {
    const TJPEGImage jpeg(PhotoJpeg());
    for (auto _ : state) {
        const auto scaled = SmoothScaled(jpeg, kFitW, kFitH);
        TBitmap frame(kScreenW, kScreenH);
        frame.Canvas().Brush.Color = clBlack;
        frame.Canvas().FillRect({0, 0, kScreenW, kScreenH});
        const int left = (kScreenW - kFitW) / 2, top = (kScreenH - kFitH) / 2;
        frame.Canvas().CopyRect({left, top, left + kFitW, top + kFitH}, *scaled,
                                {0, 0, kFitW, kFitH});
        benchmark::DoNotOptimize(frame.ScanLine(0));
    }
}
BENCHMARK(FitPhotoToScreen)->Unit(benchmark::kMillisecond);

void ResampleOnly(benchmark::State& state) {
    const auto source =
        MakePhotoLike(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 2);
    TBitmap target(static_cast<int>(state.range(2)), static_cast<int>(state.range(3)));
    for (auto _ : state) {
        Resample(*source, target);
        benchmark::DoNotOptimize(target.ScanLine(0));
    }
}
BENCHMARK(ResampleOnly)
    ->Args({4000, 3000, 1440, 1080})
    ->Args({1280, 800, 1920, 1200})
    ->Unit(benchmark::kMillisecond);

}  // namespace
