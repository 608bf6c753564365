// Decoding a 12-megapixel photo: TJPEGImage (construction and the first Bitmap()) beside
// libjpeg's own plain decode of the same bytes into one buffer, the baseline.
#include <benchmark/benchmark.h>

#include <string>

#include "LibjpegDecode.h"
#include "PhotoJpeg.h"
#include "platform/pictures/JpegImage.h"

namespace {

void LibjpegPlainDecode(benchmark::State& state) {
    const std::string& bytes = PhotoJpeg();
    for (auto _ : state) LibjpegDecode(bytes);
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(LibjpegPlainDecode)->Unit(benchmark::kMillisecond);

void JpegImageFirstBitmap(benchmark::State& state) {
    const std::string& bytes = PhotoJpeg();
    for (auto _ : state) {
        const TJPEGImage jpeg(bytes);
        benchmark::DoNotOptimize(jpeg.Bitmap().ScanLine(0));
    }
}
BENCHMARK(JpegImageFirstBitmap)->Unit(benchmark::kMillisecond);

}  // namespace
