// A progressive 15-megapixel photo (4736 x 3160, quality 90, 4:2:0) made ready for a
// 1920 x 1080 screen: decoded at the reduced scale the screen allows, fitted and laid on a
// screen-sized frame, as the saver composes it (DecodeAndCompose), against libjpeg-turbo's
// plain decode of the same bytes at full size (LibjpegFullDecode), the baseline, in the same
// run. Each also reports peak_MB: how far the heap rose over one such decode, counted by the
// allocation functions this program puts in front of the C library's. The frame's own pixels
// (6.2 MB) are mapped apart from the heap (PixelMemory.h) and not counted.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <string>

#include "LibjpegDecode.h"
#include "platform/graphics/Canvas.h"
#include "platform/pictures/JpegFixtures.h"
#include "platform/pictures/JpegImage.h"
#include "platform/pictures/SmoothScale.h"
#include "support/TestPictures.h"

namespace {

constexpr int kScreenWidth = 1920, kScreenHeight = 1080;

const std::string& ProgressivePhoto() {
    static const std::string bytes =
        MakeJpeg(*MakePhotoLike(4736, 3160, 7), JpegKind::Progressive, 90);
    return bytes;
}

// What the saver's composer does with it: a frame in the background colour, and the picture
// fitted onto it while it decodes.
void DecodeAndComposeOnce(const std::string& bytes) {
    const TJPEGImage jpeg(bytes);
    const int width = kScreenHeight * jpeg.Width() / jpeg.Height();  // a 3:2 photo on 16:9
    TBitmap frame(kScreenWidth, kScreenHeight);
    frame.Canvas().FillRect({0, 0, kScreenWidth, kScreenHeight});
    const int left = (kScreenWidth - width) / 2;
    SmoothScaleInto(jpeg, frame, {left, 0, left + width, kScreenHeight});
    benchmark::DoNotOptimize(frame.ScanLine(0));
}

std::atomic<long> heapBytes{0}, heapPeak{0};

void Count(void* block) {
    if (!block) return;
    const long now = heapBytes += static_cast<long>(malloc_usable_size(block));
    long peak = heapPeak.load();
    while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) {
    }
}

void Uncount(void* block) {
    if (block) heapBytes -= static_cast<long>(malloc_usable_size(block));
}

// How far the heap (every malloc of the process, libjpeg's included) rises while `work` runs.
double PeakMegabytes(const std::function<void()>& work) {
    const long before = heapBytes;
    heapPeak = before;
    work();
    return static_cast<double>(heapPeak - before) / (1 << 20);
}

void LibjpegFullDecode(benchmark::State& state) {
    const std::string& bytes = ProgressivePhoto();
    state.counters["peak_MB"] = PeakMegabytes([&] { LibjpegDecode(bytes); });
    for (auto _ : state) LibjpegDecode(bytes);
}

void DecodeAndCompose(benchmark::State& state) {
    const std::string& bytes = ProgressivePhoto();
    state.counters["peak_MB"] = PeakMegabytes([&] { DecodeAndComposeOnce(bytes); });
    for (auto _ : state) DecodeAndComposeOnce(bytes);
}

}  // namespace

BENCHMARK(LibjpegFullDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeAndCompose)->Unit(benchmark::kMillisecond);

// The C library's own allocation functions, behind counting ones.
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);

void* malloc(std::size_t size) {
    void* block = __libc_malloc(size);
    Count(block);
    return block;
}
void* calloc(std::size_t count, std::size_t size) {
    void* block = __libc_calloc(count, size);
    Count(block);
    return block;
}
void* realloc(void* old, std::size_t size) {
    Uncount(old);
    void* block = __libc_realloc(old, size);
    Count(block ? block : (size ? old : nullptr));
    return block;
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
    void* block = __libc_memalign(alignment, size);
    Count(block);
    return block;
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    *out = __libc_memalign(alignment, size);
    Count(*out);
    return *out || !size ? 0 : 12;  // ENOMEM
}
void free(void* block) {
    Uncount(block);
    __libc_free(block);
}
}
