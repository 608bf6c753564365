#include "platform/backends/win32/Win32Backend.h"

#include <algorithm>
#include <iostream>
#include <vector>

#include "platform/app/Application.h"
#include "platform/app/Clock.h"
#include "platform/app/Window.h"
#include "platform/backends/win32/MciMusicOutput.h"
#include "platform/backends/win32/SystemWindows.h"
#include "platform/backends/win32/Win32Monitors.h"
#include "platform/backends/win32/Win32PreviewHost.h"
#include "platform/backends/win32/Win32Window.h"
#include "platform/system/Errors.h"
#include "platform/system/TextCodecs.h"
#include "platform/system/win32/WinText.h"

// After <windows.h>, which it stands on.
#include <mmsystem.h>

// What ends a wait from another thread: an event the waits take with the thread's messages.
struct TWin32Backend::TWake {
    THandle Event{::CreateEventW(nullptr, FALSE, FALSE, nullptr)};
    // Waits end on the millisecond, not on the system's default tick of some 16 ms.
    bool FineTimer = ::timeBeginPeriod(1) == TIMERR_NOERROR;
    ~TWake() {
        if (FineTimer) ::timeEndPeriod(1);
    }
};

TWin32Backend::TWin32Backend(TErrorReport errors)
    : errors_(errors), wake_(std::make_unique<TWake>()) {
    if (!wake_->Event.Valid()) throw Exception("Cannot make an event: " + ErrorText());
}

TWin32Backend::~TWin32Backend() = default;

TWin32Window& TWin32Backend::Find(HWND window) {
    const auto it = windows_.find(window);
    if (it == windows_.end()) throw Exception("Unknown window");
    return *it->second;
}

void TWin32Backend::WindowCreated(TWindow& window) {
    const HWND handle = window.Handle();
    TWin32Window::Sinks sinks{
        .Input = [this](const TInputEvent& e) { pending_.push_back(e); },
        // Another program's request (the end of the show, say) as our own posted message.
        .Message = [handle](std::uint32_t msg, std::uintptr_t wParam,
                            std::intptr_t lParam) { PostMessage(handle, msg, wParam, lParam); }};
    windows_[handle] = std::make_unique<TWin32Window>(window, std::move(sinks));
}

void TWin32Backend::WindowDestroyed(HWND window) { windows_.erase(window); }

void TWin32Backend::ShowWindow(TWindow& window, bool visible) {
    Find(window.Handle()).Show(visible);
    // Our start-up runs on the first activation, whoever has the focus.
    if (visible)
        pending_.push_back({.kind = TInputEvent::Kind::Activate, .window = window.Handle()});
}

void TWin32Backend::WindowBoundsChanged(TWindow& window) { Find(window.Handle()).BoundsChanged(); }

void TWin32Backend::Present(TWindow& window, const TRegion& area) {
    Find(window.Handle()).Present(area);
}

void TWin32Backend::MakeTopmost(TWindow& window) { Find(window.Handle()).MakeTopmost(Monitors()); }

std::uintptr_t TWin32Backend::NativeWindow(HWND window) const {
    const auto it = windows_.find(window);
    return it == windows_.end() ? 0 : NumberOf(it->second->Native());
}

void TWin32Backend::Pump() {
    MSG m;
    while (pending_.empty() && ::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&m);
        ::DispatchMessageW(&m);
    }
}

bool TWin32Backend::PollEvent(TInputEvent& event) {
    Pump();
    if (pending_.empty()) return false;
    event = pending_.front();
    pending_.pop_front();
    return true;
}

void TWin32Backend::WaitEvent(std::optional<std::uint64_t> deadline) {
    const HANDLE wake = wake_->Event.Get();
    while (pending_.empty()) {
        const std::optional<int> timeout = TimeoutUntil(deadline);
        if (!timeout) return;
        const DWORD ms = *timeout < 0 ? INFINITE : static_cast<DWORD>(*timeout);
        // Messages already in the queue count too, not only those that come after.
        const DWORD woke =
            ::MsgWaitForMultipleObjectsEx(1, &wake, ms, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (woke == WAIT_OBJECT_0) return;  // the event resets itself
        if (woke == WAIT_OBJECT_0 + 1)
            Pump();
        else if (woke != WAIT_TIMEOUT)
            return;  // a failed wait: the caller looks again
        // A time-out a little early goes on waiting for the rest.
    }
}

void TWin32Backend::Wake() { ::SetEvent(wake_->Event.Get()); }

void TWin32Backend::ClearWake() { ::ResetEvent(wake_->Event.Get()); }

void TWin32Backend::ShowError(const std::string& text) {
    std::cerr << (errors_ == TErrorReport::StandardError ? OneLine(text) : text) << std::endl;
    if (errors_ == TErrorReport::StandardError) return;
    SysHwnd parent = nullptr;
    for (const auto& [handle, window] : windows_)
        if (window->Shown()) parent = window->Native();
    ::MessageBoxW(parent, Wide(text).c_str(), L"Tolvex", MB_OK | MB_ICONERROR);
}

TSize TWin32Backend::ScreenSize() { return Monitors().front().Size(); }

int TWin32Backend::ShowCursor(bool show) { return ::ShowCursor(show ? TRUE : FALSE); }

void TWin32Backend::SetCursorPos(int x, int y) {
    const TRect primary = Monitors().front();
    ::SetCursorPos(primary.Left + std::clamp(x, 0, primary.Width() - 1),
                   primary.Top + std::clamp(y, 0, primary.Height() - 1));
}

std::unique_ptr<TPreviewHost> TWin32Backend::OpenPreviewHost(std::uint64_t id) {
    return OpenWin32PreviewHost(id);
}

std::unique_ptr<TMusicOutput> TWin32Backend::OpenMusicOutput() {
    return std::make_unique<TMciMusicOutput>();
}
