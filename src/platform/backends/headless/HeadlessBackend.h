#pragma once
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "platform/app/Backend.h"
#include "platform/backends/headless/ScriptedMusic.h"
#include "platform/graphics/Bitmap.h"

// The in-memory back end: each window has a screen of its own that holds what was presented,
// input is injected, and what was presented or reported is kept for inspection.
class THeadlessBackend final : public TBackend {
  public:
    void WindowCreated(TWindow&) override {}
    void WindowDestroyed(HWND window) override { screens_.erase(window); }
    void ShowWindow(TWindow& window, bool visible) override;
    void WindowBoundsChanged(TWindow&) override {}
    void Present(TWindow& window, const TRegion& area) override;
    void MakeTopmost(TWindow& window) override;

    bool PollEvent(TInputEvent& event) override;
    void WaitEvent(std::optional<std::uint64_t> deadline) override;
    void Wake() override;
    void ClearWake() override;
    void ShowError(const std::string& text) override;

    TSize ScreenSize() override { return Screen; }
    int ShowCursor(bool show) override { return CursorCount += show ? 1 : -1; }
    void SetCursorPos(int x, int y) override;
    std::unique_ptr<TPreviewHost> OpenPreviewHost(std::uint64_t id) override;
    std::unique_ptr<TMusicOutput> OpenMusicOutput() override {
        return std::make_unique<TScriptedMusicOutput>(Music);
    }

    // Any thread.
    void Inject(const TInputEvent& event);

    TSize Screen{1024, 768};
    int CursorCount = 0;
    TPoint CursorPos;

    struct Presented {
        HWND Window;
        TRect Area;
    };
    std::vector<Presented> PresentedAreas;
    // What `window` shows: black where nothing was presented yet.
    TBitmap& ScreenOf(const TWindow& window);
    std::vector<std::string> Errors;
    std::set<HWND> Topmost;

    // Host windows a preview can open, by id; an id not listed names no window.
    struct PreviewWindow {
        TRect Rect;
        bool Visible = true;
        int VisibleWaits = 0;  // WaitWhileVisible calls so far
        std::shared_ptr<TBitmap> Drawn;
    };
    std::map<std::uint64_t, std::shared_ptr<PreviewWindow>> PreviewWindows;

    std::shared_ptr<TScriptedMusic> Music = std::make_shared<TScriptedMusic>();

  private:
    std::map<HWND, std::unique_ptr<TBitmap>> screens_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<TInputEvent> events_;
    bool woken_ = false;
};
