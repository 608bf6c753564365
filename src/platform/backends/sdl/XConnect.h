#pragma once
#include <X11/Xlib.h>

#include <functional>

// A busy X server now and then refuses a new connection (the connect fails with EAGAIN or
// is reset), so connecting is tried a few times, a little apart, before it counts as failed.
bool ConnectPatiently(const std::function<bool()>& connect);

// The display that DISPLAY names, or null when it cannot be reached.
Display* OpenXDisplay();
