// Any bytes as a JPEG: the walk over its markers finds the frame libjpeg reads and never counts
// fewer scans than libjpeg starts, which is what the decode cost budget stands on. libjpeg
// decodes only small frames, and gives up after some thousands of scans, so that each input
// stays quick.
// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/pictures/JpegScans.h"

namespace {

constexpr std::uint64_t kMaxPixels = 1 << 16;
constexpr int kMaxScans = 5000;

struct Errors {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

[[noreturn]] void JumpOut(j_common_ptr info) {
    std::longjmp(reinterpret_cast<Errors*>(info->err)->jump, 1);
}

void StopAtManyScans(j_common_ptr info) {
    if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxScans) JumpOut(info);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const TJpegScans counted = CountJpegScans(bytes);

    Errors errors{};
    jpeg_decompress_struct info{};
    jpeg_progress_mgr progress{};
    progress.progress_monitor = StopAtManyScans;
    info.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = JumpOut;
    errors.pub.emit_message = [](j_common_ptr, int) {};
    std::vector<JSAMPLE> row(4 * kMaxPixels);  // before the jump target
    bool header = false;
    jpeg_create_decompress(&info);
    if (setjmp(errors.jump) == 0) {
        info.progress = &progress;
        jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
        jpeg_read_header(&info, TRUE);
        header = true;
        if (std::uint64_t{info.image_width} * info.image_height <= kMaxPixels) {
            jpeg_start_decompress(&info);
            for (JSAMPROW out = row.data(); info.output_scanline < info.output_height;)
                jpeg_read_scanlines(&info, &out, 1);
            jpeg_finish_decompress(&info);
        }
    }
    const bool sameFrame =
        !header || (info.image_width == counted.Width && info.image_height == counted.Height);
    const bool enoughScans = static_cast<std::uint64_t>(info.input_scan_number) <= counted.Scans;
    jpeg_destroy_decompress(&info);
    if (!sameFrame || !enoughScans) __builtin_trap();
    return 0;
}
