/*
 * Lets the SDL tests look at the screen from outside and act on it: XScreen reads pixels, titles
 * and window-manager requests over its own connection, XDoTool sends input, and SdlApp installs
 * the back end under test. The connections are not in step with each other, so the code uses XSync
 * where it needs the server to have caught up, and Eventually polls for the rest.
 */
#include "XScreen.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <bit>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "platform/app/Application.h"
#include "platform/app/Clock.h"
#include "platform/backends/x11/XConnect.h"

XScreen::XScreen() : display_(OpenXDisplay()) {
    if (!display_) throw std::runtime_error("no X display for the test");
}

TColor XScreen::Pixel(int x, int y, std::optional<Window> window) const {
    XImage* image =
        XGetImage(display_.get(), window.value_or(Root()), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) throw std::runtime_error("XGetImage failed");
    const unsigned long pixel = XGetPixel(image, 0, 0);
    // Shifts a channel down to bit 0 by its mask's trailing zeros: with a red mask of 0xFF0000,
    // pixel 0xFF0000 gives 0xFF, which ends up as 0x0000FF. The shifts by 8 and 16 below expect
    // channels of eight bits.
    const auto channel = [&](unsigned long mask) {
        return static_cast<TColor>((pixel & mask) >> std::countr_zero(mask));
    };
    const TColor color = channel(image->blue_mask) << 16 | channel(image->green_mask) << 8 |
                         channel(image->red_mask);
    XDestroyImage(image);
    return color;
}

std::vector<Window> XScreen::Named(const std::string& name) const {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::vector<Window> found;
    if (!XQueryTree(display_.get(), Root(), &root, &parent, &children, &count)) return found;
    for (unsigned i = 0; i < count; ++i) {
        char* title = nullptr;
        if (XFetchName(display_.get(), children[i], &title) && title) {
            if (name == title) found.push_back(children[i]);
            XFree(title);
        }
    }
    if (children) XFree(children);
    return found;
}

void XScreen::WatchWmRequests() {
    XSelectInput(display_.get(), Root(), SubstructureNotifyMask);
    // Makes sure the selection is in force before the test goes on to show a window.
    XSync(display_.get(), False);
}

std::set<std::string> XScreen::WmState(Window window) {
    Display* d = display_.get();
    const Atom netWmState = XInternAtom(d, "_NET_WM_STATE", False);
    // Brings in every event the server has sent so far, so that the loop can stop at an empty
    // queue.
    XSync(d, False);
    while (XPending(d)) {
        XEvent e;
        XNextEvent(d, &e);
        constexpr long kAdd = 1;
        if (e.type != ClientMessage || e.xclient.message_type != netWmState ||
            e.xclient.data.l[0] != kAdd)
            continue;
        // One message carries up to two states; an unused place is zero.
        for (int i : {1, 2}) {
            if (!e.xclient.data.l[i]) continue;
            char* name = XGetAtomName(d, static_cast<Atom>(e.xclient.data.l[i]));
            // Requests are kept for every window, since reading the queue for one window also
            // takes out the others' messages.
            requested_[e.xclient.window].insert(name);
            XFree(name);
        }
    }
    std::set<std::string> names = requested_[window];
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, window, netWmState, 0, 64, False, XA_ATOM, &type, &format, &count,
                           &after, &data) != Success)
        return names;
    // Xlib hands out 32-bit properties as an array of longs, which is why the cast to Atom fits.
    // If the property is absent, count is 0 and the loop does not run.
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < count; ++i) {
        char* name = XGetAtomName(d, atoms[i]);
        names.insert(name);
        XFree(name);
    }
    if (data) XFree(data);
    return names;
}

bool Eventually(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!done()) {
        // The time is checked only after a failed try, so `done` runs at least once, and once more
        // after the last sleep.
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
    // The pointer is taken before the move, which leaves the local empty.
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
        // Waits in steps of at most 100 ms and never past the end, polling the queue again after
        // each one.
        backend_->WaitEvent(std::min(until, Clock().Now() + 100));
    }
    return std::nullopt;
}
