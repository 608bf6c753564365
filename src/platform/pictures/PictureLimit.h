#pragma once
#include <cstdint>

// The most pixels any decoder hands out: 2^26 (a 192 MB bitmap) is more than any screen
// shows, while a damaged or hostile header asks for gigabytes as easily as for kilobytes.
// Every decoder checks it before taking pixel memory.
inline constexpr std::uint64_t kMaxPicturePixels = std::uint64_t{1} << 26;

// The limit in force: kMaxPicturePixels, unless a test has lowered it.
std::uint64_t PicturePixelLimit();
bool PictureFits(std::uint64_t width, std::uint64_t height);
// Throws EInvalidGraphic("Picture too large: W x H pixels (limit N)").
[[noreturn]] void ThrowPictureTooLarge(std::uint64_t width, std::uint64_t height);
// Throws as ThrowPictureTooLarge unless the picture fits.
void CheckPictureSize(std::uint64_t width, std::uint64_t height);

// Replaces the limit while it lives, so that tests can show it with small pictures.
class TPictureLimitOverride {
  public:
    explicit TPictureLimitOverride(std::uint64_t pixels);
    ~TPictureLimitOverride();
    TPictureLimitOverride(const TPictureLimitOverride&) = delete;
    TPictureLimitOverride& operator=(const TPictureLimitOverride&) = delete;

  private:
    std::uint64_t previous_;
};
