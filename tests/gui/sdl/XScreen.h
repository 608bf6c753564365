#pragma once
#include <X11/Xlib.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/app/Messages.h"
#include "platform/backends/sdl/SdlBackend.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"

// The test's own connection to the X server the back end draws on.
class XScreen {
  public:
    XScreen();
    Display* Get() const { return display_.get(); }
    Window Root() const { return DefaultRootWindow(display_.get()); }
    // One pixel of `window` (the whole screen by default) as 0x00BBGGRR.
    TColor Pixel(int x, int y, std::optional<Window> window = std::nullopt) const;
    // The top-level windows titled `name`.
    std::vector<Window> Named(const std::string& name) const;
    // From now on notes what windows ask a window manager for (there is none to do it).
    void WatchWmRequests();
    // What `window` asks of the window manager: its _NET_WM_STATE and the states it asked
    // to add since WatchWmRequests, as atom names.
    std::set<std::string> WmState(Window window);

  private:
    struct Close {
        void operator()(Display* d) const { XCloseDisplay(d); }
    };
    std::unique_ptr<Display, Close> display_;
    std::map<Window, std::set<std::string>> requested_;
};

// Tries `done` until it holds or two seconds have passed: the server draws and delivers
// input on its own time.
bool Eventually(const std::function<bool()>& done);

// Runs xdotool with `arguments`; false when it failed.
bool XDoTool(const std::string& arguments);

// For the life of the object the application runs on a fresh SDL back end.
class SdlApp {
  public:
    explicit SdlApp(TSdlPresentPath path = TSdlPresentPath::Automatic);
    ~SdlApp();
    SdlApp(const SdlApp&) = delete;
    SdlApp& operator=(const SdlApp&) = delete;
    TSdlBackend& Backend() { return *backend_; }

    // Collects input until `wanted` holds for one event, or two seconds have passed.
    std::optional<TInputEvent> WaitForInput(const std::function<bool(const TInputEvent&)>& wanted);

  private:
    TSdlBackend* backend_;  // owned by the application
};
