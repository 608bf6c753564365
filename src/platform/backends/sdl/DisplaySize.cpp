/*
 * Asks SDL for the desktop mode of display 0, with the video subsystem started just for the
 * question.
 */
#include "platform/backends/sdl/DisplaySize.h"

#include <SDL2/SDL.h>

std::optional<std::pair<int, int>> CurrentDisplaySize() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return std::nullopt;
    SDL_DisplayMode mode{};
    const bool known = SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0;
    // Pairs with the successful init above, so it comes before either return.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (!known) return std::nullopt;
    return std::pair{mode.w, mode.h};
}
