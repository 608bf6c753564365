#pragma once
#include "platform/app/Application.h"

// The primary screen and the pointer, through the application's back end.
inline TSize ScreenSize() { return Application.Backend().ScreenSize(); }
inline int ScreenWidth() { return Application.Backend().ScreenSize().Width(); }
inline int ScreenHeight() { return Application.Backend().ScreenSize().Height(); }
inline int ShowCursor(bool show) { return Application.Backend().ShowCursor(show); }
inline void SetCursorPos(int x, int y) { Application.Backend().SetCursorPos(x, y); }
// Puts the window above all others (full screen when it covers the primary screen).
inline void MakeTopmost(TWindow& window) { Application.Backend().MakeTopmost(window); }
