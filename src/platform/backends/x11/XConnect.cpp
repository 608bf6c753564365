/*
 * Opens connections to the X server with retries, ends the process in an orderly way when the
 * server is lost, and asks where the pointer is.
 */
#include "platform/backends/x11/XConnect.h"

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <thread>

namespace {

void (*displayGone)() = nullptr;

int DisplayLost(Display*) {
    std::cerr << "tolvex: the X display has gone\n";
    if (displayGone) displayGone();
    std::exit(1);
}

}  // namespace

bool ConnectPatiently(const std::function<bool()>& connect) {
    constexpr int kTries = 5;
    // Four tries with pauses of 20, 40, 60 and 80 ms, 200 ms in all; the fifth, after the loop,
    // gives the final answer without a pause.
    for (int i = 1; i < kTries; ++i) {
        if (connect()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20 * i));
    }
    return connect();
}

Display* OpenXDisplay() {
    Display* display = nullptr;
    ConnectPatiently([&] { return (display = XOpenDisplay(nullptr)) != nullptr; });
    return display;
}

void EndWhenXDisplayGoes(void (*gone)()) {
    displayGone = gone;
    XSetIOErrorHandler(&DisplayLost);
}

std::optional<TPoint> XPointerOnScreen(Display* display) {
    Window root, child;
    int rootX, rootY, x, y;
    unsigned mask;
    // False means the pointer is on another screen than this root window.
    if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y,
                       &mask))
        return std::nullopt;
    return TPoint{rootX, rootY};
}
