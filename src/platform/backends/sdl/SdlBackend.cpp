#include "platform/backends/sdl/SdlBackend.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <utility>

#include "platform/app/Clock.h"
#include "platform/app/Window.h"
#include "platform/backends/sdl/SdlKeys.h"
#include "platform/backends/sdl/SdlMusicOutput.h"
#include "platform/backends/sdl/SdlWindow.h"
#include "platform/backends/sdl/VideoDrivers.h"
#include "platform/backends/x11/X11PreviewHost.h"
#include "platform/backends/x11/XConnect.h"

namespace {

TShiftState ShiftOf(std::uint16_t mods, std::uint32_t buttons) {
    TShiftState shift = 0;
    if (mods & KMOD_SHIFT) shift |= ssShift;
    if (mods & KMOD_ALT) shift |= ssAlt;
    if (mods & KMOD_CTRL) shift |= ssCtrl;
    if (buttons & SDL_BUTTON_LMASK) shift |= ssLeft;
    if (buttons & SDL_BUTTON_RMASK) shift |= ssRight;
    if (buttons & SDL_BUTTON_MMASK) shift |= ssMiddle;
    return shift;
}

std::optional<TMouseButton> ButtonOf(std::uint8_t button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return mbLeft;
        case SDL_BUTTON_RIGHT:
            return mbRight;
        case SDL_BUTTON_MIDDLE:
            return mbMiddle;
        default:
            return std::nullopt;
    }
}

// Set by the end of a lost display: the windows cannot be taken down then, since every call
// would wait for a server that is gone.
bool displayLost = false;

void MarkDisplayLost() { displayLost = true; }

}  // namespace

TSdlBackend::TSdlBackend(TSdlPresentPath path) : path_(path) {}

TSdlBackend::~TSdlBackend() {
    if (displayLost) {
        for (auto& [handle, window] : windows_) static_cast<void>(window.release());
        return;
    }
    windows_.clear();
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void TSdlBackend::StartVideo() {
    if (video_) return;
    // Ctrl+C keeps ending the program, and a full-screen window stays up when a dialog
    // takes the focus.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // A quit event then means the display connection is gone, never a closed window.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // Only the drivers the environment names: SDL would otherwise fall back to some other
    // one when the X server is busy for a moment.
    std::string failures;
    for (const std::string& driver : VideoDriversToTry(TDisplayEnvironment::FromProcess())) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver.c_str());
        if (ConnectPatiently([] { return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0; })) {
            driver_ = driver;
            break;
        }
        failures += (failures.empty() ? "" : "; ") + driver + ": " + SDL_GetError();
    }
    if (driver_.empty()) throw Exception("cannot open a display: " + failures);
    if (driver_ == "x11") EndWhenXDisplayGoes(&MarkDisplayLost);
    const std::uint32_t wakeType = SDL_RegisterEvents(1);
    if (wakeType == static_cast<std::uint32_t>(-1)) ThrowSdlError("SDL_RegisterEvents");
    video_ = true;
    SDL_ShowCursor(cursorCount_ >= 0 ? SDL_ENABLE : SDL_DISABLE);
    std::lock_guard lock(mutex_);
    wakeType_ = wakeType;
    started_ = true;
}

const std::string& TSdlBackend::OpenDisplay() {
    StartVideo();
    return driver_;
}

std::optional<bool> TSdlBackend::PresentsThroughX11() const { return throughX11_; }

TSdlWindow& TSdlBackend::Find(HWND window) {
    const auto it = windows_.find(window);
    if (it == windows_.end()) throw Exception("Unknown window");
    return *it->second;
}

void TSdlBackend::WindowCreated(TWindow& window) {
    StartVideo();
    // Wayland draws through a renderer. On X11 frames go into the window by Xlib, only the
    // changed rectangles through shared memory, and no renderer is made at all: loading GL
    // costs some 70 MB and 0.3 s (llvmpipe) before the first frame, more than a slideshow ever
    // wins from it.
    const bool x11 = driver_ == "x11";
    throughX11_ = x11 && path_ != TSdlPresentPath::Texture;
    std::unique_ptr<TSdlWindow> made;
    try {
        made = std::make_unique<TSdlWindow>(
            window, TSdlWindow::Options{
                        .ThroughX11 = *throughX11_, .FullScreenCovers = !x11, .Resizable = !x11});
    } catch (const Exception& e) {
        // SDL opens these at run time, so a missing one shows only here.
        if (driver_ != "wayland") throw;
        throw Exception(std::string(e.what()) +
                        " (a Wayland window draws through EGL and OpenGL: are libegl1, libgl1 "
                        "and libgles2 installed?)");
    }
    windows_[window.Handle()] = std::move(made);
}

void TSdlBackend::WindowDestroyed(HWND window) { windows_.erase(window); }

void TSdlBackend::ShowWindow(TWindow& window, bool visible) {
    Find(window.Handle()).Show(visible);
    // Our start-up runs on the first activation, and there may be no window manager to
    // hand out the focus.
    if (visible) Queue({.kind = TInputEvent::Kind::Activate, .window = window.Handle()});
}

void TSdlBackend::WindowBoundsChanged(TWindow& window) { Find(window.Handle()).BoundsChanged(); }

void TSdlBackend::Present(TWindow& window, const TRegion& area) {
    TSdlWindow& target = Find(window.Handle());
    // Showing a window repaints all of it.
    if (target.Shown()) target.Present(area);
}

void TSdlBackend::MakeTopmost(TWindow& window) {
    Find(window.Handle()).MakeTopmost(DisplayBounds());
}

std::vector<TRect> TSdlBackend::DisplayBounds() {
    StartVideo();
    std::vector<TRect> displays;
    const int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayBounds(i, &r) == 0) displays.push_back({r.x, r.y, r.x + r.w, r.y + r.h});
    }
    if (displays.empty()) ThrowSdlError("SDL_GetDisplayBounds");
    return displays;
}

TSize TSdlBackend::ScreenSize() {
    const TRect primary = DisplayBounds().front();
    return primary.Size();
}

int TSdlBackend::ShowCursor(bool show) {
    cursorCount_ += show ? 1 : -1;
    if (video_) SDL_ShowCursor(cursorCount_ >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return cursorCount_;
}

void TSdlBackend::SetCursorPos(int x, int y) {
    const TRect primary = DisplayBounds().front();
    SDL_WarpMouseGlobal(primary.Left + std::clamp(x, 0, primary.Width() - 1),
                        primary.Top + std::clamp(y, 0, primary.Height() - 1));
}

void TSdlBackend::ShowError(const std::string& text) {
    std::cerr << text << '\n';
    SDL_Window* parent = nullptr;
    for (const auto& [handle, window] : windows_)
        if (window->Shown()) parent = window->Sdl();
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Tolvex", text.c_str(), parent);
}

std::unique_ptr<TPreviewHost> TSdlBackend::OpenPreviewHost(std::uint64_t id) {
    return OpenX11PreviewHost(id);
}

std::unique_ptr<TMusicOutput> TSdlBackend::OpenMusicOutput() {
    return std::make_unique<TSdlMusicOutput>();
}

// Asks the X server: SDL's own idea of the global position is not refreshed by a warp.
// Wayland tells no client where the pointer is outside its windows: the window's own reports
// are all there is.
std::optional<TPoint> TSdlBackend::PointerOnScreen(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
    return XPointerOnScreen(info.info.x11.display);
}

bool TSdlBackend::Take(const SDL_Event& e) {
    // Finds our window (or the window a cover belongs to) and the offset into its client area.
    const auto route = [this](std::uint32_t id) -> std::optional<std::pair<HWND, TPoint>> {
        for (const auto& [handle, window] : windows_) {
            if (window->Id() == id) return std::pair{handle, TPoint{}};
            for (const TSdlWindow::Cover& cover : window->Covers())
                if (SDL_GetWindowID(cover.Window.get()) == id)
                    return std::pair{handle, cover.Offset};
        }
        return std::nullopt;
    };
    using Kind = TInputEvent::Kind;
    switch (e.type) {
        case SDL_MOUSEMOTION: {
            const auto to = route(e.motion.windowID);
            if (!to) return false;
            // Where the pointer is now, not where the report says: a report can be older
            // than our parking warp or than the window's place on the screen, and would
            // look like a movement.
            SDL_Window* window = windows_.at(to->first)->Sdl();
            TPoint origin;
            SDL_GetWindowPosition(window, &origin.X, &origin.Y);
            const TPoint at = PointerOnScreen(window).value_or(
                TPoint{origin.X + to->second.X + e.motion.x, origin.Y + to->second.Y + e.motion.y});
            Queue({.kind = Kind::MouseMove,
                   .window = to->first,
                   .X = at.X - origin.X,
                   .Y = at.Y - origin.Y,
                   .Shift = ShiftOf(SDL_GetModState(), e.motion.state)});
            return true;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const auto to = route(e.button.windowID);
            const auto button = ButtonOf(e.button.button);
            if (!to || !button) return false;
            // SDL's own button state is that of the latest event pumped, not of this one.
            const std::uint32_t mask = SDL_BUTTON(e.button.button);
            buttons_ = e.type == SDL_MOUSEBUTTONDOWN ? buttons_ | mask : buttons_ & ~mask;
            Queue({.kind = e.type == SDL_MOUSEBUTTONDOWN ? Kind::MouseDown : Kind::MouseUp,
                   .window = to->first,
                   .X = e.button.x + to->second.X,
                   .Y = e.button.y + to->second.Y,
                   .Button = *button,
                   .Shift = ShiftOf(SDL_GetModState(), buttons_)});
            return true;
        }
        case SDL_KEYDOWN:
            if (const auto to = route(e.key.windowID)) {
                Queue({.kind = Kind::KeyDown,
                       .window = to->first,
                       .Key = KeyOf(e.key.keysym.sym, e.key.keysym.scancode),
                       .Shift = ShiftOf(e.key.keysym.mod, 0)});
                return true;
            }
            return false;
        case SDL_QUIT:
            // Only a lost connection sends it (the X11 driver ends through Xlib before).
            std::cerr << "tolvex: the " << (driver_ == "wayland" ? "Wayland compositor" : "display")
                      << " has gone\n";
            MarkDisplayLost();
            std::exit(1);
        case SDL_WINDOWEVENT:
            break;
        default:
            return false;
    }
    const auto to = route(e.window.windowID);
    if (!to) return false;
    switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            Queue({.kind = Kind::CloseRequest, .window = to->first});
            return true;
        case SDL_WINDOWEVENT_LEAVE:
            Queue({.kind = Kind::MouseLeave, .window = to->first});
            return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            Queue({.kind = Kind::Activate, .window = to->first});
            return true;
        // A compositor may drop what came before it gave the window its size.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_EXPOSED: {
            TSdlWindow& window = *windows_.at(to->first);
            if (!window.RepaintCover(e.window.windowID) && window.Shown()) window.Repaint();
            return false;
        }
        default:
            return false;
    }
}

bool TSdlBackend::PollEvent(TInputEvent& event) {
    if (pending_.empty() && video_) {
        SDL_Event e;
        // Wake events only end waits; the flag keeps what they said.
        while (pending_.empty() && SDL_PollEvent(&e))
            if (e.type != wakeType_) Take(e);
    }
    if (pending_.empty()) return false;
    event = pending_.front();
    pending_.pop_front();
    return true;
}

void TSdlBackend::WaitEvent(std::optional<std::uint64_t> deadline) {
    {
        std::unique_lock lock(mutex_);
        if (!video_) {
            const auto ready = [this] { return woken_; };
            WaitReady(lock, cv_, deadline, ready);
            woken_ = false;
            return;
        }
        if (std::exchange(woken_, false) || !pending_.empty()) return;
    }
    for (;;) {
        const std::optional<int> timeout = TimeoutUntil(deadline);
        if (!timeout) return;
        SDL_Event e;
        if (!SDL_WaitEventTimeout(&e, *timeout)) {
            if (!deadline) return;  // an error, not a time-out: let the caller look again
            continue;
        }
        if (e.type == wakeType_) {
            std::lock_guard lock(mutex_);
            woken_ = false;
            return;
        }
        if (Take(e)) return;
    }
}

void TSdlBackend::Wake() {
    SDL_Event e{};
    bool push = false;
    {
        std::lock_guard lock(mutex_);
        // One wake event in the queue is enough until the flag is taken.
        push = started_ && !woken_;
        woken_ = true;
        e.type = wakeType_;
    }
    cv_.notify_all();
    if (push) SDL_PushEvent(&e);
}

void TSdlBackend::ClearWake() {
    {
        std::lock_guard lock(mutex_);
        woken_ = false;
    }
    if (video_) SDL_FlushEvent(wakeType_);
}
