#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/app/Messages.h"
#include "platform/backends/win32/SystemWindows.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Region.h"

class TBitmap;
class TWindow;

struct TDestroyWindow {
    void operator()(SysHwnd window) const { ::DestroyWindow(window); }
};
using TSysWindowPtr = std::unique_ptr<std::remove_pointer_t<SysHwnd>, TDestroyWindow>;

// Puts the top `rows` rows of `bitmap` at `at` of `dc`, through `scratch` where its rows are
// not laid out as the system takes them.
void PutRows(HDC dc, const TBitmap& bitmap, int rows, TPoint at,
             std::vector<std::uint8_t>& scratch);

// The system's window behind one of our windows: a borderless popup with no task-bar entry,
// and, while it is the full-screen one, a black topmost popup on every other monitor.
class TWin32Window {
  public:
    struct Sinks {
        // Input of the window and its covers, in the window's client coordinates.
        std::function<void(const TInputEvent&)> Input;
        // Messages another program sends to the window (WM_USER and above).
        std::function<void(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam)> Message;
    };
    TWin32Window(TWindow& owner, Sinks sinks);
    ~TWin32Window();
    TWin32Window(const TWin32Window&) = delete;
    TWin32Window& operator=(const TWin32Window&) = delete;

    SysHwnd Native() const { return window_.get(); }
    bool Shown() const { return shown_; }
    void Show(bool visible);
    void BoundsChanged();
    // Paints `area` (client coordinates) through the owner and puts it on the screen.
    void Present(const TRegion& area);
    // `monitors`: the rectangle of every monitor, the primary one first.
    void MakeTopmost(const std::vector<TRect>& monitors);

  private:
    struct Cover {
        TSysWindowPtr Window;
        TPoint Offset;  // from the window's top-left corner
    };
    static LRESULT CALLBACK Proc(SysHwnd from, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(SysHwnd from, UINT msg, WPARAM wParam, LPARAM lParam);
    bool Mouse(SysHwnd from, UINT msg, WPARAM wParam, LPARAM lParam);
    void Paint();
    void Put(HDC dc, const TRect& area);
    void Input(const TInputEvent& event) { sinks_.Input(event); }

    TWindow& owner_;
    Sinks sinks_;
    TSysWindowPtr window_;
    std::vector<Cover> covers_;
    bool shown_ = false;
    bool tracking_ = false;  // the system tells when the pointer leaves
    bool ending_ = false;    // the session's end has asked the window to close
    std::vector<std::uint8_t> scratch_;
};
