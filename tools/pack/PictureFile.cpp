#include "PictureFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <ctime>
#include <thread>
#include <vips/vips8>

#include "Files.h"
#include "platform/pictures/BmpFile.h"
#include "platform/pictures/JpegImage.h"
#include "platform/system/Errors.h"

using vips::VImage;

namespace {

// Pictures beyond this are refused before their pixels are decoded: a few bytes of PNG or
// GIF can claim billions of pixels.
constexpr double kMaxPixels = 250e6;

// Starts libvips once, with its operation cache kept small (each picture is handled once,
// so caching only holds memory) and no more threads than the machine has cores.
void UseVips() {
    static const bool started = [] {
        if (VIPS_INIT("tolvex-pack")) throw Exception("libvips failed to start");
        vips_cache_set_max(8);
        vips_cache_set_max_mem(64 << 20);
        vips_concurrency_set(
            static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u)));
        return true;
    }();
    (void)started;
}

// libvips' message, first line only: the rest repeats it per operation.
std::string VipsMessage(const vips::VError& error) {
    std::string text = error.what();
    text = text.substr(0, text.find('\n'));
    vips_error_clear();
    return text.empty() ? "libvips cannot read it" : text;
}

bool StartsWith(const std::string& bytes, std::string_view magic) {
    return bytes.compare(0, magic.size(), magic) == 0;
}

// 1 (as taken) to 8; anything else counts as 1.
int OrientationOf(const VImage& image) {
    if (image.get_typeof(VIPS_META_ORIENTATION) == 0) return 1;
    const int orientation = image.get_int(VIPS_META_ORIENTATION);
    return orientation >= 1 && orientation <= 8 ? orientation : 1;
}

// Owns a blob that points into `bytes` without copying them.
struct Blob {
    explicit Blob(const std::string& bytes)
        : blob(vips_blob_new(nullptr, bytes.data(), bytes.size())) {}
    ~Blob() { vips_area_unref(VIPS_AREA(blob)); }
    Blob(const Blob&) = delete;
    Blob& operator=(const Blob&) = delete;
    VipsBlob* blob;
};

std::string EncodeJpeg(const VImage& image, const PictureOptions& options) {
    // libvips makes any picture fit for JPEG itself: alpha flattened onto black (the show's
    // usual background), 8-bit samples. Without --keep-orientation the pixels are upright
    // and no tag may turn them again.
    VipsBlob* blob = image.jpegsave_buffer(
        VImage::option()->set("Q", options.Quality)->set("strip", !options.KeepOrientation));
    std::string bytes(static_cast<const char*>(VIPS_AREA(blob)->data), VIPS_AREA(blob)->length);
    vips_area_unref(VIPS_AREA(blob));
    return bytes;
}

StoredPicture Prepare(const std::string& bytes, const PictureOptions& options) {
    if (!vips_foreign_find_load_buffer(bytes.data(), bytes.size())) {
        vips_error_clear();
        throw EInvalidGraphic("not a picture format tolvex-pack reads");
    }
    const VImage header = VImage::new_from_buffer(bytes, "");
    if (static_cast<double>(header.width()) * header.height() > kMaxPixels)
        throw EInvalidGraphic("larger than 250 megapixels");
    const int orientation = OrientationOf(header);
    const bool turn = !options.KeepOrientation && orientation != 1;
    // Orientations 5 to 8 swap width and height.
    const bool swaps = turn && orientation >= 5;
    const int width = swaps ? header.height() : header.width();
    const int height = swaps ? header.width() : header.height();
    const bool shrink =
        options.MaxWidth > 0 && (width > options.MaxWidth || height > options.MaxHeight);

    const bool jpeg = StartsWith(bytes, "\xFF\xD8\xFF");
    const bool bmp = StartsWith(bytes, "BM");
    if (!turn && !shrink && jpeg) return {"TJPEGImage", bytes};
    if (!turn && !shrink && bmp) {
        DecodeBmp(bytes);  // the saver reads it with its own decoder
        return {"TBitmap", bytes};
    }

    VImage image;
    if (shrink) {
        // Shrinks while decoding where the format allows (JPEG by 2, 4 or 8), then fits
        // the rest with a good filter; the limit applies to the upright picture.
        const Blob blob(bytes);
        image = VImage::thumbnail_buffer(blob.blob, options.MaxWidth,
                                         VImage::option()
                                             ->set("height", options.MaxHeight)
                                             ->set("size", VIPS_SIZE_DOWN)
                                             ->set("no_rotate", !turn));
    } else {
        image = header;
        if (turn) image = image.autorot();
    }
    return {"TJPEGImage", EncodeJpeg(image, options)};
}

}  // namespace

StoredPicture PreparePicture(const std::string& path, const PictureOptions& options) {
    UseVips();
    const std::string bytes = ReadWholeFile(path, kMediaFileLimit);
    try {
        StoredPicture picture = Prepare(bytes, options);
        // Whatever is stored must open in the saver's own reader.
        if (picture.GraphicClass == "TJPEGImage") TJPEGImage check(picture.Bytes);
        return picture;
    } catch (const vips::VError& e) {
        throw Exception(path + ": not a valid picture (" + VipsMessage(e) + ")");
    } catch (const EInvalidGraphic& e) {
        throw Exception(path + ": not a valid picture (" + e.what() + ")");
    }
}

std::string DateTaken(const std::string& path) {
    UseVips();
    try {
        const VImage header = VImage::new_from_file(path.c_str());
        const char* field = "exif-ifd2-DateTimeOriginal";
        if (header.get_typeof(field) != 0) {
            // "2024:05:01 10:20:30 (2024:05:01 10:20:30, ASCII, 20 components, 20 bytes)"
            const std::string text = header.get_string(field);
            if (text.size() >= 19 && text[4] == ':' && text[10] == ' ') return text.substr(0, 19);
        }
    } catch (const vips::VError&) {
        vips_error_clear();
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return {};
    std::tm local{};
    ::localtime_r(&info.st_mtime, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y:%m:%d %H:%M:%S", &local);
    return text;
}

void ParseMaxSize(const std::string& text, PictureOptions& options) {
    const auto bad = [&] {
        return Exception("--max-size " + text + ": expected WIDTHxHEIGHT, e.g. 1920x1080");
    };
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string::npos) throw bad();
    const auto number = [&](std::string_view digits) {
        int value = 0;
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (error != std::errc() || end != digits.data() + digits.size() || value <= 0 ||
            value > VIPS_MAX_COORD)
            throw bad();
        return value;
    };
    const std::string_view view = text;
    options.MaxWidth = number(view.substr(0, x));
    options.MaxHeight = number(view.substr(x + 1));
}
