#pragma once
#include <SDL2/SDL.h>

#include <memory>
#include <string>

#include "platform/system/Errors.h"

// Owners of SDL objects, so that every path out of a function releases what it made.
struct TSdlRelease {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
using TSdlWindowPtr = std::unique_ptr<SDL_Window, TSdlRelease>;
using TSdlRendererPtr = std::unique_ptr<SDL_Renderer, TSdlRelease>;
using TSdlTexturePtr = std::unique_ptr<SDL_Texture, TSdlRelease>;

// SDL reports failures through a null result or a negative status and SDL_GetError.
[[noreturn]] inline void ThrowSdlError(const std::string& what) {
    throw Exception(what + ": " + SDL_GetError());
}
template <typename T>
T* SdlCheck(T* result, const char* what) {
    if (!result) ThrowSdlError(what);
    return result;
}
inline void SdlCheck(int status, const char* what) {
    if (status < 0) ThrowSdlError(what);
}
