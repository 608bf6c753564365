// Any bytes through the three picture decoders, and through the JPEG transcoder to baseline:
// each returns a picture or throws one of our exceptions; nothing else may happen. Every picture is
// decoded in full: the decoders' own pixel limit is what keeps huge headers affordable.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/pictures/BmpFile.h"
#include "platform/pictures/JpegImage.h"
#include "platform/pictures/PngFile.h"
#include "platform/system/Errors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        const TJPEGImage jpeg{std::string(bytes)};
        jpeg.Bitmap();
    } catch (const Exception&) {
    }
    try {
        BaselineJpeg(bytes);
    } catch (const Exception&) {
    }
    try {
        DecodeBmp(bytes);
    } catch (const Exception&) {
    }
    try {
        DecodePng(bytes);
    } catch (const Exception&) {
    }
    return 0;
}
