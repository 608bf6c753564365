#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>

#include "platform/app/Backend.h"

struct _XDisplay;

// The saver inside a window of another program, as a screen-saver daemon hands it one: that
// window is the screen, frames are put into it through Xlib, and the pointer, the keyboard
// and the decision to stop stay with its owner (no input is taken from it). Music plays
// through the sound device the program hands in.
class TX11EmbedBackend final : public TBackend {
  public:
    using TMusicOutputs = std::function<std::unique_ptr<TMusicOutput>()>;
    // `id` names the window; 0 takes the root window; `music` opens the sound device. Throws
    // when the display or the window cannot be reached.
    TX11EmbedBackend(std::uint64_t id, TMusicOutputs music);
    ~TX11EmbedBackend() override;
    TX11EmbedBackend(const TX11EmbedBackend&) = delete;
    TX11EmbedBackend& operator=(const TX11EmbedBackend&) = delete;

    void WindowCreated(TWindow&) override {}
    void WindowDestroyed(HWND window) override;
    void ShowWindow(TWindow& window, bool visible) override;
    void WindowBoundsChanged(TWindow&) override {}
    void Present(TWindow& window, const TRegion& area) override;
    void MakeTopmost(TWindow&) override {}

    bool PollEvent(TInputEvent& event) override;
    void WaitEvent(std::optional<std::uint64_t> deadline) override;
    void Wake() override;
    void ClearWake() override;
    void ShowError(const std::string& text) override;

    TSize ScreenSize() override { return size_; }
    int ShowCursor(bool show) override { return cursorCount_ += show ? 1 : -1; }
    void SetCursorPos(int, int) override {}
    std::unique_ptr<TPreviewHost> OpenPreviewHost(std::uint64_t id) override;
    std::unique_ptr<TMusicOutput> OpenMusicOutput() override;

  private:
    void Take();  // turns the X events waiting into input for the shown window
    void Put(std::span<const TRect> areas);  // areas of the shown window

    struct Connection;
    std::unique_ptr<Connection> x_;
    unsigned long host_ = 0;
    TSize size_;
    TWindow* shown_ = nullptr;
    int cursorCount_ = 0;
    TMusicOutputs music_;
    int wake_ = -1;  // an eventfd: any thread writes, the waits read
    std::deque<TInputEvent> pending_;
};
