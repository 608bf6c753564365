/*
 * Keeps a desktop in memory: what windows paint is copied into one bitmap per window handle, and
 * input comes from a queue that Inject fills and PollEvent empties in order. WaitEvent blocks on
 * the condition variable that Inject and Wake signal. The mutex covers just the queue and the wake
 * flag; the bitmaps and the public records are used without it.
 */
#include "platform/backends/headless/HeadlessBackend.h"

#include <algorithm>
#include <iostream>

#include "platform/app/Clock.h"
#include "platform/app/Window.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"

void THeadlessBackend::ShowWindow(TWindow& window, bool visible) {
    // A shown window gets the focus, as on a desktop with nothing else open.
    if (visible) Inject({.kind = TInputEvent::Kind::Activate, .window = window.Handle()});
}

void THeadlessBackend::Present(TWindow& window, const TRegion& area) {
    // Only the bounds are recorded: an area of (0,0,10,10) and (50,50,60,60) is logged as
    // (0,0,60,60), though just the two rectangles are copied below.
    PresentedAreas.push_back({window.Handle(), area.Bounds()});
    TBitmap& screen = ScreenOf(window);
    // The size is compared here because WindowBoundsChanged does nothing in this back end.
    if (screen.Width() != window.Width() || screen.Height() != window.Height()) {
        screen.Canvas().Brush.Color = clBlack;  // nothing shown there yet
        screen.SetSize(window.Width(), window.Height());
    }
    // Exactly the area, rectangle by rectangle.
    area.ForEachBand([&](int top, int bottom, std::span<const TRegion::Span> spans) {
        for (const TRegion::Span& s : spans)
            window.PaintBands(
                {s.Left, top, s.Right, bottom}, [&](const TBitmap& band, const TRect& shows) {
                    // Source and target sizes are equal, so the band is copied unscaled from its
                    // own top left corner.
                    StretchBlt(screen, shows.Left, shows.Top, shows.Width(), shows.Height(), band,
                               0, 0, shows.Width(), shows.Height());
                });
    });
}

TBitmap& THeadlessBackend::ScreenOf(const TWindow& window) {
    // The reference is to the map's own slot, so the bitmap made below stays there until
    // WindowDestroyed erases it.
    std::unique_ptr<TBitmap>& screen = screens_[window.Handle()];
    if (!screen) screen = std::make_unique<TBitmap>();
    return *screen;
}

void THeadlessBackend::MakeTopmost(TWindow& window) { Topmost.insert(window.Handle()); }

namespace {

// Hosts that are never shown again once the preview has waited on them: the headless screen
// has nobody to hide them.
class THeadlessPreviewHost final : public TPreviewHost {
  public:
    explicit THeadlessPreviewHost(std::shared_ptr<THeadlessBackend::PreviewWindow> window)
        : window_(std::move(window)) {}
    bool WaitUntilVisible() override { return window_ && window_->Visible; }
    TRect WindowRect() override { return window_ ? window_->Rect : TRect{}; }
    void Draw(const TBitmap& bitmap) override {
        if (!window_) return;
        // A new bitmap for each draw, so whoever holds the earlier Drawn keeps that picture.
        auto drawn = std::make_shared<TBitmap>();
        drawn->Assign(bitmap);
        window_->Drawn = std::move(drawn);
    }
    void WaitWhileVisible() override {
        if (!window_) return;
        ++window_->VisibleWaits;
        // From here WaitUntilVisible returns false, until something sets Visible again.
        window_->Visible = false;
    }

  private:
    std::shared_ptr<THeadlessBackend::PreviewWindow> window_;
};

}  // namespace

std::unique_ptr<TPreviewHost> THeadlessBackend::OpenPreviewHost(std::uint64_t id) {
    // Looked up with find, since indexing would add an entry for an unknown id. Such an id gets a
    // host without a window, which is never visible and ignores drawing.
    const auto found = PreviewWindows.find(id);
    return std::make_unique<THeadlessPreviewHost>(found == PreviewWindows.end() ? nullptr
                                                                                : found->second);
}

bool THeadlessBackend::PollEvent(TInputEvent& event) {
    std::lock_guard lock(mutex_);
    if (events_.empty()) return false;
    event = events_.front();
    events_.pop_front();
    return true;
}

void THeadlessBackend::WaitEvent(std::optional<std::uint64_t> deadline) {
    std::unique_lock lock(mutex_);
    const auto ready = [this] { return woken_ || !events_.empty(); };
    WaitReady(lock, cv_, deadline, ready);
    // One wait uses up the wake, however many Wake calls came before it and even if an event ended
    // the wait. Events stay queued for PollEvent.
    woken_ = false;
}

void THeadlessBackend::Wake() {
    std::lock_guard lock(mutex_);
    woken_ = true;
    cv_.notify_all();
}

void THeadlessBackend::ClearWake() {
    std::lock_guard lock(mutex_);
    woken_ = false;
}

void THeadlessBackend::ShowError(const std::string& text) {
    Errors.push_back(text);
    std::cerr << text << '\n';
}

void THeadlessBackend::SetCursorPos(int x, int y) {
    // On a 1024 wide screen x = 2000 becomes 1023 and x = -5 becomes 0. The screen must be at
    // least 1 by 1 for clamp's bounds to be in order.
    CursorPos = {std::clamp(x, 0, Screen.Width() - 1), std::clamp(y, 0, Screen.Height() - 1)};
}

void THeadlessBackend::Inject(const TInputEvent& event) {
    std::lock_guard lock(mutex_);
    events_.push_back(event);
    cv_.notify_all();
}
