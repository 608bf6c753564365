#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/Backend.h"

class TSdlWindow;
union SDL_Event;
struct SDL_Window;

// How frames reach the screen: through a renderer's streaming texture, or straight into the
// X window by Xlib, which sends only the changed rectangles, a few rows at a time, and keeps
// no image of the whole window. Automatic takes Xlib on X11; Wayland has no such way, so
// there it is always the texture.
enum class TSdlPresentPath { Automatic, Texture, X11Image };

// The real screen through SDL2, on its Wayland or X11 driver (VideoDriversToTry); the
// preview's host window through Xlib. SDL starts with the first window or screen query, so
// a program that only draws a preview never opens it.
class TSdlBackend final : public TBackend {
  public:
    explicit TSdlBackend(TSdlPresentPath path = TSdlPresentPath::Automatic);
    ~TSdlBackend() override;
    TSdlBackend(const TSdlBackend&) = delete;
    TSdlBackend& operator=(const TSdlBackend&) = delete;

    void WindowCreated(TWindow& window) override;
    void WindowDestroyed(HWND window) override;
    void ShowWindow(TWindow& window, bool visible) override;
    void WindowBoundsChanged(TWindow& window) override;
    void Present(TWindow& window, const TRegion& area) override;
    void MakeTopmost(TWindow& window) override;

    bool PollEvent(TInputEvent& event) override;
    void WaitEvent(std::optional<std::uint64_t> deadline) override;
    void Wake() override;
    void ClearWake() override;
    void ShowError(const std::string& text) override;

    TSize ScreenSize() override;
    int ShowCursor(bool show) override;
    void SetCursorPos(int x, int y) override;
    std::unique_ptr<TPreviewHost> OpenPreviewHost(std::uint64_t id) override;
    std::unique_ptr<TMusicOutput> OpenMusicOutput() override;

    // Starts SDL on the first video driver that connects and returns its name; throws
    // "cannot open a display: ..." naming what was tried.
    const std::string& OpenDisplay();
    // Whether frames go into the X window by Xlib; known once the first window is made.
    std::optional<bool> PresentsThroughX11() const;

  private:
    void StartVideo();
    TSdlWindow& Find(HWND window);
    std::vector<TRect> DisplayBounds();
    // Turns an SDL event into input for one of our windows (queued in pending_) or acts on
    // it; true when it ends a wait.
    bool Take(const SDL_Event& event);
    void Queue(const TInputEvent& event) { pending_.push_back(event); }
    static std::optional<TPoint> PointerOnScreen(SDL_Window* window);

    TSdlPresentPath path_;
    std::optional<bool> throughX11_;
    bool video_ = false;
    std::string driver_;
    std::uint32_t wakeType_ = 0;
    int cursorCount_ = 0;
    std::uint32_t buttons_ = 0;  // mouse buttons held, as SDL_BUTTON masks
    std::map<HWND, std::unique_ptr<TSdlWindow>> windows_;
    std::deque<TInputEvent> pending_;  // main thread only

    std::mutex mutex_;  // guards woken_ and started_ against Wake from other threads
    std::condition_variable cv_;
    bool woken_ = false;
    bool started_ = false;  // SDL's queue takes the wake events
};
