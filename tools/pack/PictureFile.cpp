#include "PictureFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <ctime>
#include <thread>
#include <vips/vips8>

#include "Files.h"
#include "VipsWarnings.h"
#include "platform/pictures/BmpFile.h"
#include "platform/pictures/JpegImage.h"
#include "platform/pictures/JpegScans.h"
#include "platform/system/Errors.h"

using vips::VImage;

namespace {

// Pictures beyond this are refused before their pixels are decoded: a few bytes of PNG or
// GIF can claim billions of pixels.
constexpr double kMaxPixels = 250e6;

// Starts libvips once, with its operation cache kept small (each picture is handled once,
// so caching only holds memory).
void UseVips() {
    static const bool started = [] {
        if (VIPS_INIT("tolvex-pack")) throw Exception("libvips failed to start");
        vips_cache_set_max(8);
        vips_cache_set_max_mem(64 << 20);
        // The build runs one picture per core; libvips' own pool would only compete with it.
        vips_concurrency_set(1);
        InstallVipsWarnings();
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
    // Without --keep-orientation the pixels are upright and no tag may turn them again.
    VipsBlob* blob = image.jpegsave_buffer(VImage::option()
                                               ->set("Q", options.Quality)
                                               ->set("strip", !options.KeepOrientation)
                                               ->set("interlace", false));
    std::string bytes(static_cast<const char*>(VIPS_AREA(blob)->data), VIPS_AREA(blob)->length);
    vips_area_unref(VIPS_AREA(blob));
    return bytes;
}

// A picture cut short decodes to grey below the cut; only reading all of its data tells.
// A JPEG is read at an eighth of its size, which still goes through every byte.
void CheckWhole(const std::string& bytes, bool jpeg) {
    const Blob blob(bytes);
    const VImage whole =
        jpeg ? VImage::jpegload_buffer(
                   blob.blob,
                   VImage::option()->set("shrink", 8)->set("fail_on", VIPS_FAIL_ON_TRUNCATED))
             : VImage::new_from_buffer(bytes, "",
                                       VImage::option()->set("fail_on", VIPS_FAIL_ON_TRUNCATED));
    (void)whole.avg();
}

// 8-bit sRGB, without an alpha channel.
VImage Opaque(VImage image, std::uint32_t backgroundRgb) {
    if (image.interpretation() != VIPS_INTERPRETATION_sRGB &&
        image.interpretation() != VIPS_INTERPRETATION_B_W)
        image = image.colourspace(VIPS_INTERPRETATION_sRGB);
    if (image.has_alpha()) {
        const std::vector<double> background = {static_cast<double>(backgroundRgb >> 16 & 0xFF),
                                                static_cast<double>(backgroundRgb >> 8 & 0xFF),
                                                static_cast<double>(backgroundRgb & 0xFF)};
        if (image.bands() < 3) image = image.colourspace(VIPS_INTERPRETATION_sRGB);
        image = image.flatten(VImage::option()->set("background", background));
    }
    return image.cast(VIPS_FORMAT_UCHAR);
}

StoredPicture Prepare(const std::string& bytes, const PictureOptions& options) {
    // libvips would decode every scan however many a few bytes ask for.
    if (StartsWith(bytes, "\xFF\xD8")) CheckJpegDecodeCost(bytes);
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
    if (!turn && !shrink && jpeg) {
        CheckWhole(bytes, true);
        // A show made for a screen size decodes a few rows at a time: a progressive picture
        // would hold all of its coefficients while it decodes.
        if (options.MaxWidth > 0 && TJPEGImage(bytes).ProgressiveEncoding())
            return {"TJPEGImage", BaselineJpeg(bytes)};
        return {"TJPEGImage", bytes};
    }
    if (!turn && !shrink && bmp && !header.has_alpha()) {
        DecodeBmp(bytes);  // the saver reads it with its own decoder
        return {"TBitmap", bytes};
    }

    VImage image;
    const Blob blob(bytes);
    if (shrink) {
        // Shrinks while decoding where the format allows (JPEG by 2, 4 or 8), then fits
        // the rest with a good filter; the limit applies to the upright picture.
        image = VImage::thumbnail_buffer(blob.blob, options.MaxWidth,
                                         VImage::option()
                                             ->set("height", options.MaxHeight)
                                             ->set("size", VIPS_SIZE_DOWN)
                                             ->set("no_rotate", !turn)
                                             ->set("option_string", "fail_on=truncated"));
    } else {
        // Turning reads the rows out of order: a photo held a few rows at a time ran out.
        image = VImage::new_from_buffer(
            bytes, "",
            VImage::option()
                ->set("access", turn ? VIPS_ACCESS_RANDOM : VIPS_ACCESS_SEQUENTIAL)
                ->set("fail_on", VIPS_FAIL_ON_TRUNCATED));
        if (turn) image = image.autorot();
    }
    return {"TJPEGImage", EncodeJpeg(Opaque(image, options.BackgroundRgb), options)};
}

// A colour none of the logo's opaque pixels has, for its transparent ones.
std::array<std::uint8_t, 3> UnusedColor(const VImage& rgba) {
    std::vector<bool> used(1 << 18);  // 6 bits per channel are enough to find a free one
    const auto* p = static_cast<const std::uint8_t*>(rgba.data());
    const std::size_t pixels = static_cast<std::size_t>(rgba.width()) * rgba.height();
    for (std::size_t i = 0; i < pixels; ++i, p += 4)
        if (p[3] >= 128) used[(p[0] >> 2) << 12 | (p[1] >> 2) << 6 | p[2] >> 2] = true;
    // Magenta first: the usual key colour, and rare in logos.
    if (!used[0x3F03F]) return {0xFF, 0x00, 0xFF};
    for (std::size_t key = 0; key < used.size(); ++key)
        if (!used[key])
            return {static_cast<std::uint8_t>((key >> 12) << 2 | 3),
                    static_cast<std::uint8_t>((key >> 6 & 0x3F) << 2 | 3),
                    static_cast<std::uint8_t>((key & 0x3F) << 2 | 3)};
    return {0xFF, 0x00, 0xFF};
}

// A logo with an alpha channel as a 24-bit bitmap: its transparent pixels, and the bottom-left
// corner the saver takes the transparent colour from, get one colour of their own.
StoredPicture KeyedLogo(const VImage& header, const PictureOptions& options) {
    VImage rgba = header;
    if (OrientationOf(rgba) != 1 && !options.KeepOrientation) rgba = rgba.autorot();
    if (rgba.interpretation() != VIPS_INTERPRETATION_sRGB)
        rgba = rgba.colourspace(VIPS_INTERPRETATION_sRGB);
    rgba = rgba.cast(VIPS_FORMAT_UCHAR).copy_memory();
    const auto key = UnusedColor(rgba);
    TBitmap bitmap(rgba.width(), rgba.height());
    const auto* p = static_cast<const std::uint8_t*>(rgba.data());
    for (int y = 0; y < rgba.height(); ++y) {
        std::uint8_t* row = bitmap.ScanLine(y);
        for (int x = 0; x < rgba.width(); ++x, p += 4, row += 3) {
            const bool clear = p[3] < 128 || (y == rgba.height() - 1 && x == 0);
            row[0] = clear ? key[2] : p[2];
            row[1] = clear ? key[1] : p[1];
            row[2] = clear ? key[0] : p[0];
        }
    }
    return {"TBitmap", EncodeBmp(bitmap)};
}

template <class Make>
StoredPicture Named(const std::string& path, Make make) {
    UseVips();
    const std::string bytes = ReadWholeFile(path, kMediaFileLimit);
    const TCurrentFile current(path);
    try {
        StoredPicture picture = make(bytes);
        // Whatever is stored must open in the saver's own reader.
        if (picture.GraphicClass == "TJPEGImage") TJPEGImage check(picture.Bytes);
        return picture;
    } catch (const vips::VError& e) {
        throw Exception(path + ": not a valid picture (" + VipsMessage(e) + ")");
    } catch (const EInvalidGraphic& e) {
        throw Exception(path + ": not a valid picture (" + e.what() + ")");
    }
}

}  // namespace

StoredPicture PreparePicture(const std::string& path, const PictureOptions& options) {
    return Named(path, [&](const std::string& bytes) { return Prepare(bytes, options); });
}

StoredPicture PrepareLogo(const std::string& path, const PictureOptions& options, bool& keyed) {
    PictureOptions own = options;
    own.MaxWidth = own.MaxHeight = 0;  // the logo is left at its own size
    return Named(path, [&](const std::string& bytes) {
        const VImage header = vips_foreign_find_load_buffer(bytes.data(), bytes.size())
                                  ? VImage::new_from_buffer(bytes, "")
                                  : VImage();
        vips_error_clear();
        keyed = header.get_image() && header.has_alpha() &&
                static_cast<double>(header.width()) * header.height() <= 16e6;
        if (keyed) {
            CheckWhole(bytes, false);
            return KeyedLogo(header, own);
        }
        return Prepare(bytes, own);
    });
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
