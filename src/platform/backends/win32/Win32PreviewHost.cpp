/*
 * Shows a picture inside a host window through a child window, made by the first Draw at the size
 * of the host's client area. The two waits look at the host at short intervals and serve the
 * thread's messages in between, which lets the child repaint. The child ends with the preview or
 * this object, or goes down with its host, in which case the window procedure gives up the
 * pointer. All calls belong on one thread, as a window's messages go to the thread that made it.
 */
#include "platform/backends/win32/Win32PreviewHost.h"

#include "platform/backends/win32/Win32Window.h"
#include "platform/graphics/Bitmap.h"
#include "platform/system/Errors.h"
#include "platform/system/win32/WinText.h"

namespace {

constexpr wchar_t kPreviewClass[] = L"TolvexPreview";
// How often the waits look at the host: nothing tells another program's window is shown or
// hidden.
constexpr DWORD kLookMs = 50;

class TWin32PreviewHost final : public TPreviewHost {
  public:
    explicit TWin32PreviewHost(SysHwnd host) : host_(host) {}
    ~TWin32PreviewHost() override {
        // Cuts the link first, so that the messages of the child's own destruction no longer reach
        // this object.
        if (child_) ::SetWindowLongPtrW(child_.get(), GWLP_USERDATA, 0);
    }

    bool WaitUntilVisible() override {
        for (;;) {
            // A host that is gone ends the wait with false; one that is only hidden is waited for
            // without a limit.
            if (!::IsWindow(host_)) return false;
            if (::IsWindowVisible(host_)) return true;
            Serve();
        }
    }

    void WaitWhileVisible() override {
        while (::IsWindow(host_) && ::IsWindowVisible(host_)) Serve();
        // The preview is over: the child goes now, not when the system next has our thread
        // take it down with a host on its way out.
        child_.reset();
    }

    TRect WindowRect() override {
        RECT r;
        if (!::GetWindowRect(host_, &r)) throw Exception("The preview window is gone");
        return {r.left, r.top, r.right, r.bottom};
    }

    // The child keeps the picture and paints it whenever the host has it repainted.
    void Draw(const TBitmap& bitmap) override {
        // Stored first, so that any paint from here on shows the new picture.
        picture_.Assign(bitmap);
        RECT client;
        if (!::GetClientRect(host_, &client)) throw Exception("The preview window is gone");
        // Later calls reuse the child, and its size stays as it was when it was made.
        if (!child_) {
            Register();
            SysHwnd made = ::CreateWindowExW(0, kPreviewClass, L"Tolvex", WS_CHILD | WS_VISIBLE, 0,
                                             0, client.right, client.bottom, host_, nullptr,
                                             ::GetModuleHandleW(nullptr), this);
            if (!made) throw Exception("Cannot draw into the preview window: " + ErrorText());
            child_.reset(made);
        }
        ::InvalidateRect(child_.get(), nullptr, FALSE);
        ::UpdateWindow(child_.get());
    }

  private:
    static void Register() {
        // A throw leaves the static uninitialised, so the next call tries the registration again.
        static const bool registered = [] {
            WNDCLASSEXW c{};
            c.cbSize = sizeof c;
            c.lpfnWndProc = &Proc;
            c.hInstance = ::GetModuleHandleW(nullptr);
            c.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
            c.hbrBackground = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
            c.lpszClassName = kPreviewClass;
            if (!::RegisterClassExW(&c))
                throw Exception("Cannot register a window class: " + ErrorText());
            return true;
        }();
        static_cast<void>(registered);
    }

    static LRESULT CALLBACK Proc(SysHwnd from, UINT msg, WPARAM wParam, LPARAM lParam) {
        // The object's address arrives as the creation parameter. Messages before this one find
        // null and get the default handling.
        if (msg == WM_NCCREATE)
            ::SetWindowLongPtrW(
                from, GWLP_USERDATA,
                reinterpret_cast<LONG_PTR>(
                    reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams));
        auto* self = reinterpret_cast<TWin32PreviewHost*>(::GetWindowLongPtrW(from, GWLP_USERDATA));
        if (self && msg == WM_PAINT) {
            self->Paint(from);
            return 0;
        }
        // The host took the child with it.
        if (self && msg == WM_NCDESTROY) static_cast<void>(self->child_.release());
        return ::DefWindowProcW(from, msg, wParam, lParam);
    }

    void Paint(SysHwnd window) {
        // BeginPaint also marks the area as painted; without it the system would go on sending
        // WM_PAINT.
        PAINTSTRUCT ps;
        if (const HDC dc = ::BeginPaint(window, &ps))
            PutRows(dc, picture_, picture_.Height(), {0, 0}, scratch_);
        ::EndPaint(window, &ps);
    }

    // Serves the thread's messages (the child's paints among them) for a moment.
    static void Serve() {
        ::MsgWaitForMultipleObjectsEx(0, nullptr, kLookMs, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        // The wait ends with a message or after kLookMs, so an idle thread still looks at the host
        // about 20 times a second. The queue is then emptied before the next look.
        MSG m;
        while (::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&m);
            ::DispatchMessageW(&m);
        }
    }

    SysHwnd host_;
    TBitmap picture_;
    // Working space for PutRows, kept from one paint to the next.
    std::vector<std::uint8_t> scratch_;
    // Declared last and so destroyed first, while the picture still exists.
    TSysWindowPtr child_;
};

}  // namespace

std::unique_ptr<TPreviewHost> OpenWin32PreviewHost(std::uint64_t id) {
    return std::make_unique<TWin32PreviewHost>(SysHwndOf(static_cast<std::uintptr_t>(id)));
}
