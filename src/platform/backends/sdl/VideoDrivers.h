#pragma once
#include <string>
#include <vector>

// What the environment says about the displays (null or empty when a variable is unset).
struct TDisplayEnvironment {
    const char* VideoDriver = nullptr;     // SDL_VIDEODRIVER
    const char* WaylandDisplay = nullptr;  // WAYLAND_DISPLAY
    const char* X11Display = nullptr;      // DISPLAY

    static TDisplayEnvironment FromProcess();
};

// The SDL video drivers to try, in order: the one SDL_VIDEODRIVER names alone, else Wayland
// where a compositor is named and X11 where an X server is (XWayland as a fallback). Throws
// "cannot open a display: ..." when there is none to try.
std::vector<std::string> VideoDriversToTry(const TDisplayEnvironment& environment);
