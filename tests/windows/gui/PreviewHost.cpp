// A host of the preview as the display settings are one: a window of its own, the saver
// started with "/p <its handle>", then closed. Prints the host's client size, the child
// window the saver made in it, and how the saver ended, for wine-preview.test.sh.
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/system/win32/Windows.h"

namespace {

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM w, LPARAM l) {
    return DefWindowProcW(window, message, w, l);
}

// Serves the queue for `ms` milliseconds, so that the host answers its child's messages.
void Pump(DWORD ms) {
    const DWORD until = GetTickCount() + ms;
    MSG msg;
    while (static_cast<LONG>(until - GetTickCount()) > 0) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: preview_host SAVER\n");
        return 2;
    }
    WNDCLASSW wc{};
    wc.lpfnWndProc = HostProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"PreviewHost";
    RegisterClassW(&wc);
    RECT frame{0, 0, 152, 112};
    AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
    HWND host = CreateWindowW(L"PreviewHost", L"Preview host", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                              100, 100, frame.right - frame.left, frame.bottom - frame.top, nullptr,
                              nullptr, wc.hInstance, nullptr);
    if (!host) {
        std::fprintf(stderr, "preview_host: no window\n");
        return 1;
    }
    RECT client;
    GetClientRect(host, &client);
    std::printf("host %ldx%ld\n", client.right, client.bottom);

    std::wstring command = L"\"" + std::wstring(argv[1]) + L"\" /p " +
                           std::to_wstring(reinterpret_cast<std::uintptr_t>(host));
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        &pi)) {
        std::fprintf(stderr, "preview_host: cannot start the saver\n");
        return 1;
    }
    HWND child = nullptr;
    for (int i = 0; i < 300 && !child; ++i) {
        Pump(50);
        child = GetWindow(host, GW_CHILD);
    }
    if (child) {
        RECT r;
        GetClientRect(child, &r);
        DWORD owner = 0;
        GetWindowThreadProcessId(child, &owner);
        std::printf("child %ldx%ld %s\n", r.right, r.bottom,
                    owner == pi.dwProcessId ? "of the saver" : "of another process");
    } else {
        std::printf("no child\n");
    }
    Pump(500);
    std::printf("saver %s\n",
                WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT ? "running" : "ended");
    const DWORD closed = GetTickCount();
    DestroyWindow(host);
    DWORD status = 259;
    if (WaitForSingleObject(pi.hProcess, 10000) == WAIT_OBJECT_0)
        GetExitCodeProcess(pi.hProcess, &status);
    std::printf("ended %lu ms after the host, status %lu\n", GetTickCount() - closed, status);
    std::fflush(stdout);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return 0;
}
