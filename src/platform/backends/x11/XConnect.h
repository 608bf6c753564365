#pragma once
#include <X11/Xlib.h>

#include <functional>
#include <optional>

#include "platform/graphics/Geometry.h"

// A busy X server now and then refuses a new connection (the connect fails with EAGAIN or
// is reset), so connecting is tried a few times, a little apart, before it counts as failed.
bool ConnectPatiently(const std::function<bool()>& connect);

// The display that DISPLAY names, or null when it cannot be reached.
Display* OpenXDisplay();

// Xlib cannot go on without its server and ends the program when it goes: this says so on
// stderr, calls `gone` (which must not touch the display) and exits with status 1, so that
// the exit handlers still remove the program's files.
void EndWhenXDisplayGoes(void (*gone)() = nullptr);

// Where the pointer is on `display` now, asked of the server: a toolkit's own idea of it may
// be older than a warp.
std::optional<TPoint> XPointerOnScreen(Display* display);
