/*
 * Installs a headless back end and a virtual clock in the global Application for one test and
 * removes them afterwards, and makes and reads one-colour pictures. Since that state is shared by
 * the whole program, the lifetimes of two HeadlessApp objects must not overlap.
 */
#include "support/HeadlessApp.h"

#include "platform/app/Application.h"
#include "platform/graphics/Canvas.h"

HeadlessApp::HeadlessApp(std::uint64_t start) : clock_(std::make_shared<TVirtualClock>(start)) {
    auto backend = std::make_unique<THeadlessBackend>();
    // Taken before the move, which leaves the unique_ptr null.
    backend_ = backend.get();
    Application.SetBackend(std::move(backend));
    SetClock(clock_);
    Application.ResetTerminated();
    Application.OnIdle = nullptr;
    Application.OnException = nullptr;
}

HeadlessApp::~HeadlessApp() {
    // Waiting comes first, so that the threads are done before the clock and back end go.
    Application.WaitForThreads();
    Application.OnIdle = nullptr;
    Application.OnException = nullptr;
    Application.ResetTerminated();
    SetClock(nullptr);
    Application.SetBackend(nullptr);
}

std::unique_ptr<TBitmap> SolidBitmap(int width, int height, TColor color) {
    auto bitmap = std::make_unique<TBitmap>();
    // No fill follows, so the colour must be in the brush before SetSize creates the pixels.
    bitmap->Canvas().Brush.Color = color;
    bitmap->SetSize(width, height);
    return bitmap;
}

std::unique_ptr<TPicture> SolidPicture(int width, int height, TColor color) {
    auto picture = std::make_unique<TPicture>();
    picture->SetGraphic(SolidBitmap(width, height, color));
    return picture;
}

TColor PixelAt(const TBitmap& bitmap, int x, int y) {
    const std::uint8_t* p = bitmap.ScanLine(y) + 3 * x;
    return TColor{p[0]} << 16 | TColor{p[1]} << 8 | p[2];
}

void SetPixelAt(TBitmap& bitmap, int x, int y, TColor color) {
    std::uint8_t* p = bitmap.ScanLine(y) + 3 * x;
    p[0] = static_cast<std::uint8_t>(color >> 16);
    p[1] = static_cast<std::uint8_t>(color >> 8);
    p[2] = static_cast<std::uint8_t>(color);
}
