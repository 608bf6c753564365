#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/app/Backend.h"

class TWin32Window;

// The real screen through the system's own windows and GDI: a borderless topmost popup per
// window, frames put with SetDIBitsToDevice, waits in the thread's message queue.
class TWin32Backend final : public TBackend {
  public:
    // Where the application's default error report goes: a message box, or one line on
    // stderr (the saver, whose topmost window would hide a box).
    enum class TErrorReport { MessageBox, StandardError };
    explicit TWin32Backend(TErrorReport errors = TErrorReport::MessageBox);
    ~TWin32Backend() override;
    TWin32Backend(const TWin32Backend&) = delete;
    TWin32Backend& operator=(const TWin32Backend&) = delete;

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

    // The system's handle of `window` (0 for none), for the system's own dialogs over it.
    std::uintptr_t NativeWindow(HWND window) const;

  private:
    struct TWake;
    TWin32Window& Find(HWND window);
    // Dispatches the thread's messages until one brings input or none is left.
    void Pump();

    TErrorReport errors_;
    std::unique_ptr<TWake> wake_;
    std::map<HWND, std::unique_ptr<TWin32Window>> windows_;
    std::deque<TInputEvent> pending_;  // main thread only
};
