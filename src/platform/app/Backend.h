#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/app/Messages.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Region.h"

class TWindow;
class TBitmap;
class TMusicOutput;

// A window of another program that the preview draws into (an X11 window on Linux).
class TPreviewHost {
  public:
    virtual ~TPreviewHost() = default;
    // Sleeps until the window is shown; false when it is gone or never existed.
    virtual bool WaitUntilVisible() = 0;
    // The window's rectangle in screen coordinates.
    virtual TRect WindowRect() = 0;
    // Draws `bitmap` with its top-left corner on the window's, cut to the window.
    virtual void Draw(const TBitmap& bitmap) = 0;
    // Sleeps while the window stays shown; returns once it is hidden or destroyed.
    virtual void WaitWhileVisible() = 0;
};

// What the application needs from the system below it: windows to show pictures in, a
// queue of input events, and a way to sleep until one arrives. One back end drives the real
// screen; the headless one keeps everything in memory for tests.
class TBackend {
  public:
    virtual ~TBackend() = default;

    virtual void WindowCreated(TWindow& window) = 0;
    virtual void WindowDestroyed(HWND window) = 0;
    virtual void ShowWindow(TWindow& window, bool visible) = 0;
    virtual void WindowBoundsChanged(TWindow& window) = 0;
    // `area` (client coordinates) of the window has changed: the back end has the window paint
    // it (TWindow::PaintBands) and shows it.
    virtual void Present(TWindow& window, const TRegion& area) = 0;
    // Puts the window above all others; one that covers the primary screen becomes its
    // full-screen window, and every other screen goes black.
    virtual void MakeTopmost(TWindow& window) = 0;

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
    virtual TSize ScreenSize() = 0;
    // Raises (true) or lowers the pointer's display count and returns the new count; the
    // pointer shows while the count is not negative.
    virtual int ShowCursor(bool show) = 0;
    // Moves the pointer; positions beyond the screen end on its last pixel.
    virtual void SetCursorPos(int x, int y) = 0;

    // The window of another program named by `id`, for the preview; throws when there is no
    // display to reach it on.
    virtual std::unique_ptr<TPreviewHost> OpenPreviewHost(std::uint64_t id) = 0;

    // The sound device for music, opened for the caller; throws EMediaError when there is
    // none to open.
    virtual std::unique_ptr<TMusicOutput> OpenMusicOutput() = 0;
};
