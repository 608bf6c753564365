// A progressive, arithmetic-coded picture of 1000 scans and no data (10 KB, 1200 x 1000, three
// components), the most scans a picture of its size may have before it counts as too costly
// to decode: every scan is a pass over all of its blocks. Decoded through the saver's path,
// whose coefficients stay packed between the scans (PackedManyScans), against libjpeg-turbo's
// plain decode holding them whole (LibjpegManyScans), the baseline, in the same run. Every row
// is packed again once per scan that reads it; TOLVEX_SIMD=portable shows what that costs
// where the non-zero mask has no vector path.
#include <benchmark/benchmark.h>

#include "LibjpegDecode.h"
#include "platform/pictures/JpegImage.h"
#include "support/ScanJpeg.h"

namespace {

const std::string& ManyScans() {
    static const std::string bytes = ManyScanJpeg(1200, 1000, 1000, 3);
    return bytes;
}

void LibjpegManyScans(benchmark::State& state) {
    for (auto _ : state) LibjpegDecode(ManyScans());
}

void PackedManyScans(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(DecodeJpeg(ManyScans())->ScanLine(0));
}

}  // namespace

BENCHMARK(LibjpegManyScans)->Unit(benchmark::kMillisecond);
BENCHMARK(PackedManyScans)->Unit(benchmark::kMillisecond);
