/*
 * Retries a connection up to five times; OpenXDisplay runs XOpenDisplay through that loop.
 */
#include "platform/backends/sdl/XConnect.h"

#include <chrono>
#include <thread>

bool ConnectPatiently(const std::function<bool()>& connect) {
    constexpr int kTries = 5;
    for (int i = 1; i < kTries; ++i) {
        if (connect()) return true;
        // Sleeps 20, 40, 60, then 80 ms: 200 ms at most.
        std::this_thread::sleep_for(std::chrono::milliseconds(20 * i));
    }
    return connect();
}

Display* OpenXDisplay() {
    Display* display = nullptr;
    ConnectPatiently([&] { return (display = XOpenDisplay(nullptr)) != nullptr; });
    return display;
}
