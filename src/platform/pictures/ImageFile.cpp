/*
 * Loads and saves picture files, leaving the pixel formats to the codecs: loading reads the whole
 * file, matches its first bytes against a table and calls that entry's decoder, while saving picks
 * the encoder from the file name.
 */
#include "platform/pictures/ImageFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/pictures/BmpFile.h"
#include "platform/pictures/JpegImage.h"
#include "platform/pictures/PngFile.h"
#include "platform/system/Errors.h"
#include "platform/system/Stream.h"
#include "platform/system/TextCodecs.h"

namespace {

struct Format {
    std::string_view signature;
    std::unique_ptr<TBitmap> (*decode)(std::string_view);
};

const Format kFormats[] = {
    {"\x89PNG\r\n\x1a\n", DecodePng},
    {"BM", DecodeBmp},
    {"\xFF\xD8", DecodeJpeg},
};

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

[[noreturn]] void ThrowFileError(const std::string& path) {
    throw Exception(path + ": " + std::strerror(errno));
}

bool EndsWithBmp(const std::string& path) {
    return path.size() >= 4 && SameText(std::string_view(path).substr(path.size() - 4), ".bmp");
}

}  // namespace

std::unique_ptr<TBitmap> LoadImageFile(const std::string& path) {
    const std::string bytes = ReadWholeFile(path, kMediaFileLimit);
    const auto format = std::find_if(
        std::begin(kFormats), std::end(kFormats),
        [&](const Format& f) { return std::string_view(bytes).starts_with(f.signature); });
    if (format == std::end(kFormats)) throw Exception(path + ": not a PNG, BMP or JPEG picture");
    // Decoders know nothing of the path, so it is added here; the exception type stays the same,
    // and other exceptions pass through unchanged.
    try {
        return format->decode(bytes);
    } catch (const EInvalidGraphic& error) {
        throw EInvalidGraphic(path + ": " + error.what());
    }
}

void SaveImageFile(const std::string& path, const TBitmap& bitmap) {
    // Encoding comes before opening, since "wb" empties an existing file: a bitmap that cannot be
    // encoded leaves the old file as it was.
    const std::string bytes = EndsWithBmp(path) ? EncodeBmp(bitmap) : EncodePng(bitmap);
    File file(std::fopen(path.c_str(), "wb"));
    if (!file) ThrowFileError(path);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    // Buffered data may fail to reach the disk only at closing, so that result counts too.
    // release() keeps FileCloser from closing the file a second time.
    if (!written || std::fclose(file.release()) != 0) ThrowFileError(path);
}
