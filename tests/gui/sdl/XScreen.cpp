#include "XScreen.h"

#include <X11/Xutil.h>

#include <bit>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "platform/app/Application.h"
#include "platform/app/Clock.h"
#include "platform/backends/sdl/XConnect.h"

XScreen::XScreen() : display_(OpenXDisplay()) {
    if (!display_) throw std::runtime_error("no X display for the test");
}

TColor XScreen::Pixel(int x, int y, std::optional<Window> window) const {
    XImage* image =
        XGetImage(display_.get(), window.value_or(Root()), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) throw std::runtime_error("XGetImage failed");
    const unsigned long pixel = XGetPixel(image, 0, 0);
    const auto channel = [&](unsigned long mask) {
        return static_cast<TColor>((pixel & mask) >> std::countr_zero(mask));
    };
    const TColor color = channel(image->blue_mask) << 16 | channel(image->green_mask) << 8 |
                         channel(image->red_mask);
    XDestroyImage(image);
    return color;
}

bool Eventually(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

bool XDoTool(const std::string& arguments) {
    return std::system(("xdotool " + arguments).c_str()) == 0;
}

SdlApp::SdlApp(TSdlPresentPath path) {
    auto backend = std::make_unique<TSdlBackend>(path);
    backend_ = backend.get();
    Application.SetBackend(std::move(backend));
}

SdlApp::~SdlApp() { Application.SetBackend(nullptr); }

std::optional<TInputEvent> SdlApp::WaitForInput(
    const std::function<bool(const TInputEvent&)>& wanted) {
    const std::uint64_t until = Clock().Now() + 2000;
    while (Clock().Now() < until) {
        TInputEvent event;
        while (backend_->PollEvent(event))
            if (wanted(event)) return event;
        backend_->WaitEvent(std::min(until, Clock().Now() + 100));
    }
    return std::nullopt;
}
