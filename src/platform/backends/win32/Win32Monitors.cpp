/*
 * Collects the monitors' rectangles by having the system call AddMonitor for each, with the result
 * vector passed along as the LPARAM.
 */
#include "platform/backends/win32/Win32Monitors.h"

#include "platform/backends/win32/SystemWindows.h"

namespace {

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM list) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    // TRUE goes on with the enumeration, so a monitor that can't be read is left out.
    if (!::GetMonitorInfoW(monitor, &info)) return TRUE;
    auto& monitors = *reinterpret_cast<std::vector<TRect>*>(list);
    const RECT& r = info.rcMonitor;
    const TRect rect{r.left, r.top, r.right, r.bottom};
    // The primary goes to the front whenever it turns up.
    if (info.dwFlags & MONITORINFOF_PRIMARY)
        monitors.insert(monitors.begin(), rect);
    else
        monitors.push_back(rect);
    return TRUE;
}

}  // namespace

std::vector<TRect> Monitors() {
    std::vector<TRect> monitors;
    ::EnumDisplayMonitors(nullptr, nullptr, &AddMonitor, reinterpret_cast<LPARAM>(&monitors));
    if (monitors.empty())
        monitors.push_back(
            {0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)});
    return monitors;
}
