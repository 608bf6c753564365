#pragma once
// <windows.h> beside our own names, for the back end's files: HWND stays the number the
// application hands out and the system's window handle is SysHwnd; the clock's GetTickCount
// and Sleep keep their names; PostMessage is the application's (the system's is PostMessageW).
// Include it before anything that brings <windows.h> in. Our own message numbers are declared
// first: the system's WM_ macros take their names from here on.
#include "platform/app/Messages.h"
#include "platform/system/WindowHandle.h"

#define HWND SysHwnd
#define GetTickCount SystemGetTickCount
#define Sleep SystemSleep
#include "platform/system/win32/Windows.h"
#undef Sleep
#undef GetTickCount
#undef HWND
#undef PostMessage

// What the system's HWND_ constants would give, typed for SysHwnd.
inline SysHwnd const kTopmostWindow = reinterpret_cast<SysHwnd>(static_cast<INT_PTR>(-1));

inline SysHwnd SysHwndOf(std::uintptr_t native) { return reinterpret_cast<SysHwnd>(native); }
inline std::uintptr_t NumberOf(SysHwnd window) { return reinterpret_cast<std::uintptr_t>(window); }
