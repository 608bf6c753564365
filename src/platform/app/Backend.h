#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/app/Messages.h"
#include "platform/graphics/Geometry.h"

class TWindow;

// What the application needs from the system below it: windows to show surfaces in, a
// queue of input events, and a way to sleep until one arrives. One back end drives the real
// screen; the headless one keeps everything in memory for tests.
class TBackend {
  public:
    virtual ~TBackend() = default;

    virtual void WindowCreated(TWindow& window) = 0;
    virtual void WindowDestroyed(HWND window) = 0;
    virtual void ShowWindow(TWindow& window, bool visible) = 0;
    virtual void WindowBoundsChanged(TWindow& window) = 0;
    // `area` (client coordinates) of the window's surface has been repainted.
    virtual void Present(TWindow& window, const TRect& area) = 0;

    // Takes the next input event, if any, without waiting.
    virtual bool PollEvent(TInputEvent& event) = 0;
    // Returns when an input event is waiting, Wake was called since the last wait, or the
    // clock reaches `deadline` (milliseconds of Clock()); without a deadline it may wait
    // forever.
    virtual void WaitEvent(std::optional<std::uint64_t> deadline) = 0;
    // Ends the current or the next WaitEvent. Any thread.
    virtual void Wake() = 0;
    // Forgets earlier Wake calls; the application calls it before it looks at its queues,
    // so that a wake for something it then dispatches does not cut the next wait short.
    virtual void ClearWake() = 0;

    // The default error report of the application.
    virtual void ShowError(const std::string& text) = 0;

    // The primary screen and the pointer on it.
    virtual TPoint ScreenSize() = 0;
    // Raises (true) or lowers the pointer's display count and returns the new count; the
    // pointer shows while the count is not negative.
    virtual int ShowCursor(bool show) = 0;
    // Moves the pointer; positions beyond the screen end on its last pixel.
    virtual void SetCursorPos(int x, int y) = 0;
};
