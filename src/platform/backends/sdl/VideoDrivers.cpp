/*
 * Reads the display variables into a struct and turns that struct into the list of SDL video
 * drivers to try.
 */
#include "platform/backends/sdl/VideoDrivers.h"

#include <cstdlib>

#include "platform/system/Errors.h"

namespace {

// A variable set to an empty string counts as unset.
bool Set(const char* value) { return value && *value; }

}  // namespace

// The pointers are getenv's own: a later change of the environment may invalidate them.
TDisplayEnvironment TDisplayEnvironment::FromProcess() {
    return {.VideoDriver = std::getenv("SDL_VIDEODRIVER"),
            .WaylandDisplay = std::getenv("WAYLAND_DISPLAY"),
            .X11Display = std::getenv("DISPLAY")};
}

std::vector<std::string> VideoDriversToTry(const TDisplayEnvironment& environment) {
    if (Set(environment.VideoDriver)) return {environment.VideoDriver};
    std::vector<std::string> drivers;
    if (Set(environment.WaylandDisplay)) drivers.emplace_back("wayland");
    if (Set(environment.X11Display)) drivers.emplace_back("x11");
    if (drivers.empty())
        throw Exception("cannot open a display: neither WAYLAND_DISPLAY nor DISPLAY is set");
    return drivers;
}
