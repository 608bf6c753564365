// Treats the input as a whole saver file: trailer, settings, then every picture and the logo.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "content/ContentFile.h"
#include "platform/pictures/JpegImage.h"
#include "platform/system/Errors.h"

namespace {

// Decoding is what a slide does, whatever size the header claims.
void DrawLikeASlide(const TImage& image) {
    // The cast gives null for a graphic of another kind or for none at all, so only a JPEG is
    // decoded here.
    const auto* jpeg = dynamic_cast<const TJPEGImage*>(image.Picture.Graphic());
    if (jpeg) jpeg->Bitmap();
}

// Catches its own Exception, so one unreadable picture does not keep the later offsets from being
// tried.
void ReadImage(TContentFile& file, std::int64_t offset) {
    try {
        DrawLikeASlide(*file.ReadImageAt(offset));
    } catch (const Exception&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const int fd = ::memfd_create("saver", 0);
    static const std::string path = "/proc/self/fd/" + std::to_string(fd);
    // Emptied first, since the same memory file serves every input: after 500 bytes, an input of
    // 20 would otherwise keep 480 old ones behind it.
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))
        return 0;
    try {
        TContentFile file(path);
        const auto trailer = file.ReadTrailer();
        if (!trailer) return 0;
        TSSFileLocations settings;
        // A failed load does not end the run; the reads below go on with whatever settings holds
        // by then.
        try {
            file.LoadSettings(settings, trailer->SettingsOffset);
        } catch (const Exception&) {
        }
        // The count comes from the input, so it is capped at 16 to keep a run short; zero or less
        // reads none.
        for (std::int32_t i = 0; i < std::min(settings.PicCount(), 16); ++i)
            ReadImage(file, settings.GetPicOffset(i));
        if (!settings.LogoFileName.empty()) ReadImage(file, settings.LogoFilePosition);
        // Tried even when the settings list no picture.
        ReadImage(file, file.ContentStart(*trailer));
    } catch (const Exception&) {
    }
    return 0;
}
