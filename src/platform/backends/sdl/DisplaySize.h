#pragma once
#include <optional>
#include <utility>

// Width and height in pixels of the current display's first screen (X11 or Wayland, as SDL
// picks), or nullopt when there is no display to ask.
std::optional<std::pair<int, int>> CurrentDisplaySize();
