#pragma once
#include <SDL2/SDL.h>

#include <cstdint>
#include <vector>

#include "platform/backends/sdl/SdlHandles.h"
#include "platform/backends/x11/X11Image.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/PixelLayout.h"
#include "platform/graphics/Region.h"

class TWindow;

// The SDL window behind one of our windows, and the black windows that cover the other
// displays while it is the full-screen one.
class TSdlWindow {
  public:
    struct Options {
        bool ThroughX11 = false;        // put into the X window by Xlib, no renderer
        bool FullScreenCovers = false;  // covers ask for their display (Wayland places nothing)
        // SDL's Wayland window, when not resizable, falls back to the size it was made with
        // whenever the compositor leaves the size to it (as sway does once a second output
        // comes), whatever size was asked later: a full-screen show then stood 1 x 1.
        bool Resizable = false;
    };
    TSdlWindow(TWindow& owner, Options options);

    SDL_Window* Sdl() const { return window_.get(); }
    std::uint32_t Id() const { return SDL_GetWindowID(window_.get()); }
    bool Shown() const { return shown_; }
    void Show(bool visible);
    void BoundsChanged();
    // `displays`: the bounds of every display, the primary one first.
    void MakeTopmost(const std::vector<TRect>& displays);

    void Present(const TRegion& area);
    // Paints and shows the whole window again (after it was uncovered).
    void Repaint() { Present(TRegion::Rect(0, 0, Width(), Height())); }

    // The cover windows with their offset from this window's top-left corner.
    struct Cover {
        TSdlWindowPtr Window;
        TPoint Offset;
        TSdlRendererPtr Renderer;  // where the server does not paint it (Wayland)
    };
    const std::vector<Cover>& Covers() const { return covers_; }
    // Paints the cover window `id` black again; false when it is not one of ours.
    bool RepaintCover(std::uint32_t id);

  private:
    int Width() const;
    int Height() const;
    void PresentThroughX11(const TRegion& area);
    void PresentThroughTexture(const TRegion& area);
    void MakeTexture(int width, int height);
    void TakeFocus();

    TWindow& owner_;
    TSdlWindowPtr window_;
    Options options_;
    bool shown_ = false;
    bool topmost_ = false;
    std::unique_ptr<TXImageWriter> writer_;  // made at the first present through X11
    TSdlRendererPtr renderer_;
    TSdlTexturePtr texture_;
    TPixelLayout textureLayout_;
    std::vector<Cover> covers_;
};

// The layout of an SDL pixel format; throws for one we cannot write.
TPixelLayout LayoutOf(std::uint32_t format);
