/*
 * Presents what the owner paints in an SDL window, either straight into the X window by Xlib or
 * through a streaming texture and a renderer, as the options given at construction say. Both paths
 * get their rectangles from PresentRects and have the owner paint each of them in bands. A topmost
 * window that covers the primary display goes full screen and gets a black window for each other
 * display; Show then shows and hides these along with it.
 */
#include "platform/backends/sdl/SdlWindow.h"

#include <SDL2/SDL_syswm.h>

#include <algorithm>

#include "platform/app/Window.h"
#include "platform/graphics/PresentRects.h"

namespace {

// What one more rectangle costs on its way to the X server, in pixels of copying: under Xvfb
// a present of a 64 x 64 square takes some 40 us against about 2 ns for each pixel of a
// full one (bench_sdl, SquarePresent and FullPresent).
constexpr int kRectOverheadPixels = 16384;

// Shared by the window and its covers: both start hidden and wait for Show.
constexpr std::uint32_t kWindowFlags =
    SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR;

SDL_Rect ToSdl(const TRect& r) { return {r.Left, r.Top, r.Width(), r.Height()}; }

// Coinciding edges count, so a window of exactly the display's size contains it.
bool Contains(const TRect& outer, const TRect& inner) {
    return outer.Left <= inner.Left && outer.Top <= inner.Top && outer.Right >= inner.Right &&
           outer.Bottom >= inner.Bottom;
}

struct TX11Window {
    Display* display;
    Window window;
};

TX11Window X11Of(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL reads the version to learn which layout of the struct the caller was compiled with, so
    // it is set before the call.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        ThrowSdlError("SDL_GetWindowWMInfo");
    return {info.info.x11.display, info.info.x11.window};
}

void PaintBlack(const TSdlWindow::Cover& cover) {
    if (SDL_Renderer* renderer = cover.Renderer.get()) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        return;
    }
    // The server paints an X window's background itself: no image of the display is kept.
    const auto [display, window] = X11Of(cover.Window.get());
    // Setting the background alone changes nothing on the screen: the clear fills the window with
    // it, and the flush sends both requests now, as no reply is awaited that would do so.
    XSetWindowBackground(display, window, BlackPixel(display, DefaultScreen(display)));
    XClearWindow(display, window);
    XFlush(display);
}

}  // namespace

// BGR24 is the default TPixelLayout. Other formats need four bytes per pixel and one whole byte
// per colour; a format without masks gives zeros, which the shift lookup refuses.
TPixelLayout LayoutOf(std::uint32_t format) {
    if (format == SDL_PIXELFORMAT_BGR24) return {};
    int bpp = 0;
    Uint32 r = 0, g = 0, b = 0, a = 0;
    SDL_PixelFormatEnumToMasks(format, &bpp, &r, &g, &b, &a);
    // The bit position of a mask that fills exactly one byte: 0xFF0000 gives 16, while a five-bit
    // mask such as 0xF800 gives -1 and gets the format refused.
    const auto shift = [](Uint32 mask) {
        for (int s = 0; s <= 24; s += 8)
            if (mask == 0xFFu << s) return s;
        return -1;
    };
    const int rs = shift(r), gs = shift(g), bs = shift(b);
    if (SDL_BYTESPERPIXEL(format) != 4 || rs < 0 || gs < 0 || bs < 0)
        throw Exception(std::string("Unsupported screen pixel format ") +
                        SDL_GetPixelFormatName(format));
    // Fill sets each bit that belongs to no colour: the RGB888 masks 0xFF0000, 0xFF00 and 0xFF
    // give shifts 16, 8 and 0 and Fill 0xFF000000.
    return {.BytesPerPixel = 4,
            .RedShift = rs,
            .GreenShift = gs,
            .BlueShift = bs,
            .Fill = ~(r | g | b)};
}

// An owner without width or height still gets a window of 1 x 1. Members are destroyed in reverse
// of their declaration, so the texture goes before the renderer and the renderer before the window
// it draws into.
TSdlWindow::TSdlWindow(TWindow& owner, Options options)
    : owner_(owner),
      window_(
          SdlCheck(SDL_CreateWindow("Tolvex", owner.Left(), owner.Top(), std::max(owner.Width(), 1),
                                    std::max(owner.Height(), 1),
                                    kWindowFlags | (options.Resizable ? SDL_WINDOW_RESIZABLE : 0)),
                   "SDL_CreateWindow")),
      options_(options) {
    // Made at once: a GL renderer makes the window anew, losing its place.
    if (!options_.ThroughX11)
        renderer_.reset(SdlCheck(SDL_CreateRenderer(window_.get(), -1, 0), "SDL_CreateRenderer"));
}

int TSdlWindow::Width() const { return owner_.Width(); }
int TSdlWindow::Height() const { return owner_.Height(); }

// Covers are dealt with first, so that raising and focusing the window itself is the last step.
// MakeTopmost calls this again on a window already shown, to bring out covers made since.
void TSdlWindow::Show(bool visible) {
    shown_ = visible;
    for (const Cover& cover : covers_) {
        if (visible) {
            SDL_ShowWindow(cover.Window.get());
            // Painted after showing: clearing an X window that is not mapped has no effect.
            PaintBlack(cover);
        } else {
            SDL_HideWindow(cover.Window.get());
        }
    }
    if (!visible) {
        SDL_HideWindow(window_.get());
        return;
    }
    SDL_ShowWindow(window_.get());
    if (topmost_) TakeFocus();
}

// Zero sizes are sent as 1, because SDL rejects a width or height below that.
void TSdlWindow::BoundsChanged() {
    // Size first: SDL moves a window that cannot be resized back to where it believes the
    // window is when it changes its size.
    SDL_SetWindowSize(window_.get(), std::max(Width(), 1), std::max(Height(), 1));
    SDL_SetWindowPosition(window_.get(), owner_.Left(), owner_.Top());
}

void TSdlWindow::MakeTopmost(const std::vector<TRect>& displays) {
    topmost_ = true;
    SDL_SetWindowAlwaysOnTop(window_.get(), SDL_TRUE);
    const TRect bounds{owner_.Left(), owner_.Top(), owner_.Left() + Width(),
                       owner_.Top() + Height()};
    // A window that leaves part of the primary display free stays at its own size, merely on top,
    // and gets no covers.
    if (displays.empty() || !Contains(bounds, displays.front())) {
        if (shown_) TakeFocus();
        return;
    }
    SdlCheck(SDL_SetWindowFullscreen(window_.get(), SDL_WINDOW_FULLSCREEN_DESKTOP),
             "SDL_SetWindowFullscreen");
    // Covers are made once; a later call keeps those it finds, even when `displays` has changed.
    if (covers_.empty()) {
        // Starts at 1, since the window itself covers the primary display.
        for (std::size_t i = 1; i < displays.size(); ++i) {
            const TRect& d = displays[i];
            const std::uint32_t flags =
                kWindowFlags | SDL_WINDOW_ALWAYS_ON_TOP |
                (options_.FullScreenCovers ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
            // With the window at 0, 0 and a second display starting at 1920, 0, the offset is
            // 1920, 0.
            Cover cover{.Window = TSdlWindowPtr(SdlCheck(
                            SDL_CreateWindow("Tolvex", d.Left, d.Top, d.Width(), d.Height(), flags),
                            "SDL_CreateWindow")),
                        .Offset = {d.Left - bounds.Left, d.Top - bounds.Top},
                        .Renderer = {}};
            // Without a renderer PaintBlack takes the Xlib way for this cover.
            if (!options_.ThroughX11)
                cover.Renderer.reset(
                    SdlCheck(SDL_CreateRenderer(cover.Window.get(), -1, 0), "SDL_CreateRenderer"));
            covers_.push_back(std::move(cover));
        }
    }
    // topmost_ is already set, so this ends in TakeFocus as well.
    if (shown_) Show(true);
}

void TSdlWindow::TakeFocus() {
    // Without a window manager nobody else hands out the keyboard.
    SDL_RaiseWindow(window_.get());
    SDL_SetWindowInputFocus(window_.get());
}

bool TSdlWindow::RepaintCover(std::uint32_t id) {
    for (const Cover& cover : covers_) {
        if (SDL_GetWindowID(cover.Window.get()) != id) continue;
        PaintBlack(cover);
        return true;
    }
    return false;
}

// The options never change after construction, and a window made for X11 has no renderer, so each
// window keeps to one path.
void TSdlWindow::Present(const TRegion& area) {
    if (options_.ThroughX11)
        PresentThroughX11(area);
    else
        PresentThroughTexture(area);
}

void TSdlWindow::PresentThroughX11(const TRegion& area) {
    if (!writer_) {
        const auto [display, window] = X11Of(window_.get());
        writer_ = std::make_unique<TXImageWriter>(display, window);
    }
    for (const TRect& r : PresentRects(area, owner_.ClientRect(), kRectOverheadPixels))
        owner_.PaintBands(r, [&](const TBitmap& band, const TRect& shows) {
            // A band is read from its own corner 0, 0 and put where `shows` lies in the window.
            writer_->Put(band, {0, 0, shows.Width(), shows.Height()}, shows.TopLeft());
        });
    writer_->Flush();
}

void TSdlWindow::MakeTexture(int width, int height) {
    SDL_RendererInfo info;
    SdlCheck(SDL_GetRendererInfo(renderer_.get(), &info), "SDL_GetRendererInfo");
    const Uint32* formats = info.texture_formats;
    const Uint32* formatsEnd = formats + info.num_texture_formats;
    // Our own rows when the renderer takes them, else one conversion per rectangle.
    const std::uint32_t format =
        std::find(formats, formatsEnd, Uint32{SDL_PIXELFORMAT_BGR24}) != formatsEnd
            ? SDL_PIXELFORMAT_BGR24
            : SDL_PIXELFORMAT_RGB888;
    // Must describe the very format the texture is made with, as CopyPixels writes the locked rows
    // by it.
    textureLayout_ = LayoutOf(format);
    texture_.reset(SdlCheck(
        SDL_CreateTexture(renderer_.get(), format, SDL_TEXTUREACCESS_STREAMING, width, height),
        "SDL_CreateTexture"));
}

void TSdlWindow::PresentThroughTexture(const TRegion& area) {
    const TRect bounds = owner_.ClientRect();
    if (bounds.IsEmpty()) return;
    // Zeros stand for no texture yet; the bounds are not empty here, so they count as a changed
    // size.
    int width = 0, height = 0;
    if (texture_) SDL_QueryTexture(texture_.get(), nullptr, nullptr, &width, &height);
    // A new texture holds nothing yet: all of it goes up.
    const bool fresh = width != bounds.Width() || height != bounds.Height();
    if (fresh) MakeTexture(bounds.Width(), bounds.Height());
    const std::vector<TRect> rects =
        PresentRects(fresh ? TRegion::Rect(bounds) : area, bounds, kRectOverheadPixels);
    for (const TRect& r : rects) {
        const SDL_Rect locked = ToSdl(r);
        void* pixels = nullptr;
        int pitch = 0;
        // Locked memory is for writing and need not hold the old pixels, so the bands have to fill
        // all of `r`.
        SdlCheck(SDL_LockTexture(texture_.get(), &locked, &pixels, &pitch), "SDL_LockTexture");
        owner_.PaintBands(r, [&](const TBitmap& band, const TRect& shows) {
            // `pixels` points at the corner of the locked rectangle, not of the texture, hence the
            // row counted from r.Top: with r.Top 100, shows.Top 164 and a pitch of 3200 the band
            // starts 64 * 3200 = 204800 bytes in. Columns get no offset, so a band must start at
            // r.Left.
            auto* target = static_cast<std::uint8_t*>(pixels) + (shows.Top - r.Top) * pitch;
            CopyPixels(band, {0, 0, shows.Width(), shows.Height()}, target, pitch, textureLayout_);
        });
        // Unlocking hands the written pixels to the texture, so it comes before the copy below.
        SDL_UnlockTexture(texture_.get());
    }
    // The back buffer is undefined after a present, so the whole texture is drawn each time.
    const SDL_Rect whole = ToSdl(bounds);
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    SDL_RenderClear(renderer_.get());
    SdlCheck(SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, &whole), "SDL_RenderCopy");
    SDL_RenderPresent(renderer_.get());
}
