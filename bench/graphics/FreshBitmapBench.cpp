// A screen-sized bitmap made anew, as a transition's capture is at every start: its memory
// comes from the system page by page. Baseline: the same bytes written into fresh anonymous
// memory with no advice, in the same run.
#include <benchmark/benchmark.h>
#include <sys/mman.h>

#include <cstring>
#include <new>

#include "platform/graphics/Bitmap.h"

namespace {

void FreshBitmap(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    for (auto _ : state) {
        TBitmap bitmap(width, height);
        benchmark::DoNotOptimize(bitmap.ScanLine(height - 1));
    }
}

void FreshPlainMemory(benchmark::State& state) {
    const std::size_t bytes = static_cast<std::size_t>(state.range(0)) * state.range(1) * 3;
    for (auto _ : state) {
        void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
        std::memset(p, 0, bytes);
        benchmark::DoNotOptimize(p);
        munmap(p, bytes);
    }
}

void Screens(benchmark::internal::Benchmark* b) { b->Args({1920, 1080})->Args({3840, 2160}); }

}  // namespace

BENCHMARK(FreshPlainMemory)->Apply(Screens)->Unit(benchmark::kMillisecond);
BENCHMARK(FreshBitmap)->Apply(Screens)->Unit(benchmark::kMillisecond);
