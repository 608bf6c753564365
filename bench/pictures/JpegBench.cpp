// Decoding a 12-megapixel photo: TJPEGImage (construction and the first Bitmap()) beside
// libjpeg's own plain decode of the same bytes into one buffer, the baseline.
// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "PhotoJpeg.h"
#include "platform/pictures/JpegImage.h"

namespace {

void LibjpegPlainDecode(benchmark::State& state) {
    const std::string& bytes = PhotoJpeg();
    for (auto _ : state) {
        jpeg_decompress_struct info{};
        jpeg_error_mgr errors{};
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        jpeg_read_header(&info, TRUE);
        jpeg_start_decompress(&info);
        const std::size_t stride = std::size_t{info.output_width} * info.output_components;
        std::vector<unsigned char> pixels(stride * info.output_height);
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = pixels.data() + info.output_scanline * stride;
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(pixels.data());
    }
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
