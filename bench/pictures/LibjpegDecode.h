#pragma once
#include <benchmark/benchmark.h>

#include <string>

#include "platform/pictures/JpegFixtures.h"

// libjpeg's own plain decode of `bytes` at full size into one buffer: the baseline the
// picture benchmarks measure against.
inline void LibjpegDecode(const std::string& bytes) {
    benchmark::DoNotOptimize(LibjpegPixels(bytes).data());
}
