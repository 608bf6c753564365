#pragma once
#include <cstdint>
#include <memory>

#include "platform/app/Clock.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Color.h"
#include "platform/pictures/Picture.h"

// For the life of the object: a fresh headless back end and a virtual clock at `start`
// milliseconds, so waits for a deadline move the clock instead of sleeping. Restores the
// steady clock afterwards and drops whatever the test left queued.
class HeadlessApp {
  public:
    explicit HeadlessApp(std::uint64_t start = 1'000'000);
    ~HeadlessApp();
    HeadlessApp(const HeadlessApp&) = delete;
    HeadlessApp& operator=(const HeadlessApp&) = delete;

    THeadlessBackend& Backend() { return *backend_; }
    TVirtualClock& Clock() { return *clock_; }

  private:
    THeadlessBackend* backend_;  // owned by the application
    std::shared_ptr<TVirtualClock> clock_;
};

// A picture holding a bitmap of one colour (0x00BBGGRR).
std::unique_ptr<TPicture> SolidPicture(int width, int height, TColor color);
std::unique_ptr<TBitmap> SolidBitmap(int width, int height, TColor color);
// One pixel as 0x00BBGGRR.
TColor PixelAt(const TBitmap& bitmap, int x, int y);
void SetPixelAt(TBitmap& bitmap, int x, int y, TColor color);
