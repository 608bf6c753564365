/*
 * Keeps one process-wide pixel limit that size checks read and a TPictureLimitOverride replaces
 * for its lifetime.
 */
#include "platform/pictures/PictureLimit.h"

#include <atomic>
#include <string>

#include "platform/system/Errors.h"

namespace {
std::atomic<std::uint64_t> limit{kMaxPicturePixels};
}  // namespace

// Relaxed order is enough because the limit stands alone and guards no other data.
std::uint64_t PicturePixelLimit() { return limit.load(std::memory_order_relaxed); }

bool PictureFits(std::uint64_t width, std::uint64_t height) {
    // Header fields are at most 32 bits each, so the product cannot wrap.
    return width * height <= PicturePixelLimit();
}

void ThrowPictureTooLarge(std::uint64_t width, std::uint64_t height) {
    throw EInvalidGraphic("Picture too large: " + std::to_string(width) + " x " +
                          std::to_string(height) + " pixels (limit " +
                          std::to_string(PicturePixelLimit()) + ")");
}

void CheckPictureSize(std::uint64_t width, std::uint64_t height) {
    if (!PictureFits(width, height)) ThrowPictureTooLarge(width, height);
}

// The exchange sets the new limit and fetches the old in one step. Nested overrides must end in
// reverse order, or a stale limit is put back.
TPictureLimitOverride::TPictureLimitOverride(std::uint64_t pixels)
    : previous_(limit.exchange(pixels)) {}

TPictureLimitOverride::~TPictureLimitOverride() { limit.store(previous_); }
