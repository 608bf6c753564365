#include "platform/pictures/PngFile.h"

#include <png.h>

#include <cstdint>

#include "platform/pictures/PictureLimit.h"
#include "platform/system/Errors.h"

namespace {

// Deflate shrinks data at most about 1032 times, and a pixel takes at least one bit, so
// a header claiming more pixels than this per input byte lies.
constexpr std::uint64_t kMaxPixelsPerByte = 8 * 1100;

// A png_image that releases libpng's state however we leave.
struct PngImage {
    png_image image{};
    PngImage() { image.version = PNG_IMAGE_VERSION; }
    ~PngImage() { png_image_free(&image); }
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;

    [[noreturn]] void Fail() const {
        throw EInvalidGraphic(std::string("PNG image is not valid: ") + image.message);
    }
};

}  // namespace

std::unique_ptr<TBitmap> DecodePng(std::string_view bytes) {
    PngImage png;
    if (!png_image_begin_read_from_memory(&png.image, bytes.data(), bytes.size())) png.Fail();
    const std::uint64_t pixels = std::uint64_t{png.image.width} * png.image.height;
    if (pixels > bytes.size() * kMaxPixelsPerByte)
        throw EInvalidGraphic("PNG image is not valid: too large");
    CheckPictureSize(png.image.width, png.image.height);

    png.image.format = PNG_FORMAT_BGR;
    auto bitmap = std::make_unique<TBitmap>(static_cast<int>(png.image.width),
                                            static_cast<int>(png.image.height));
    // Transparent parts come out as on black; the rows take libpng's output directly.
    const png_color black{0, 0, 0};
    if (!png_image_finish_read(&png.image, &black, bitmap->ScanLine(0),
                               static_cast<png_int_32>(bitmap->Stride()), nullptr))
        png.Fail();
    return bitmap;
}

std::string EncodePng(const TBitmap& bitmap) {
    if (bitmap.Empty()) throw EInvalidGraphic("PNG image is not valid: no pixels");
    PngImage png;
    png.image.width = static_cast<png_uint_32>(bitmap.Width());
    png.image.height = static_cast<png_uint_32>(bitmap.Height());
    png.image.format = PNG_FORMAT_BGR;
    const auto stride = static_cast<png_int_32>(bitmap.Stride());

    // Deflate hardly ever grows pixel rows, so one pass usually does; when it does not,
    // libpng tells the size it needs.
    std::string out(static_cast<std::size_t>(bitmap.Stride()) * bitmap.Height() + 4096, '\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        png_alloc_size_t size = out.size();
        if (png_image_write_to_memory(&png.image, out.data(), &size, 0, bitmap.ScanLine(0), stride,
                                      nullptr)) {
            out.resize(size);
            return out;
        }
        if (size <= out.size()) png.Fail();
        out.resize(size);
    }
    png.Fail();
}
